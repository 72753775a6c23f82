/* A known source for flimbrel-x-damage-count: a window that shows exactly RATE new pictures a
 * second, each one colour of its own over the whole window, put with XPutImage (or with
 * XShmPutImage, "shm") and waited for with XSync, on a steady grid of the monotonic clock. The
 * counter, run over the window, must count RATE new pictures a second; the pictures put are
 * printed at the end. The window is override-redirect at 0,0, so no window manager moves it.
 *
 * usage: flimbrel-x-paced-pictures SECONDS RATE WIDTH HEIGHT [shm]
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

static double nowSeconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static void sleepUntil(double when)
{
    struct timespec at = {(time_t)when, (long)((when - (double)(time_t)when) * 1e9)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, NULL) != 0) {
    }
}

/* Neighbouring pictures' colours differ in every channel, and none repeats within 2^24. */
static unsigned long colourOf(long long picture)
{
    return ((unsigned long)picture * 2654435761ul + 0x404040ul) & 0xFFFFFFul;
}

static void fill(XImage* image, unsigned long colour)
{
    for (int y = 0; y < image->height; ++y) {
        unsigned int* row = (unsigned int*)(void*)(image->data + (long)y * image->bytes_per_line);
        for (int x = 0; x < image->width; ++x)
            row[x] = (unsigned int)colour;
    }
}

int main(int argc, char** argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: %s SECONDS RATE WIDTH HEIGHT [shm]\n", argv[0]);
        return 2;
    }
    const double seconds = atof(argv[1]);
    const double rate = atof(argv[2]);
    const int width = atoi(argv[3]);
    const int height = atoi(argv[4]);
    const int useShm = argc > 5 && strcmp(argv[5], "shm") == 0;
    if (!(seconds > 0) || !(rate > 0) || width <= 0 || height <= 0) {
        fprintf(stderr, "%s: SECONDS, RATE, WIDTH and HEIGHT must be above 0\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "%s: cannot open display %s\n", argv[0], XDisplayName(NULL));
        return 1;
    }
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    if (DefaultDepth(display, screen) != 24) {
        fprintf(stderr, "%s: wants a screen of depth 24\n", argv[0]);
        return 1;
    }
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    attributes.background_pixel = 0;
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, (unsigned)width,
                                        (unsigned)height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWBackPixel, &attributes);
    XStoreName(display, window, "flimbrel-x-paced-pictures");
    XMapRaised(display, window);
    const GC gc = XCreateGC(display, window, 0, NULL);

    XShmSegmentInfo segment;
    XImage* image = NULL;
    if (useShm) {
        if (!XShmQueryExtension(display)) {
            fprintf(stderr, "%s: the X server has no MIT-SHM extension\n", argv[0]);
            return 1;
        }
        image = XShmCreateImage(display, visual, 24, ZPixmap, NULL, &segment, (unsigned)width,
                                (unsigned)height);
        segment.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * (size_t)height, IPC_CREAT | 0600);
        segment.shmaddr = image->data = shmat(segment.shmid, NULL, 0);
        segment.readOnly = False;
        if (segment.shmid < 0 || segment.shmaddr == (char*)-1 || !XShmAttach(display, &segment)) {
            fprintf(stderr, "%s: cannot share memory with the X server\n", argv[0]);
            return 1;
        }
        shmctl(segment.shmid, IPC_RMID, NULL);
    } else {
        char* pixels = malloc((size_t)width * 4 * (size_t)height);
        image = XCreateImage(display, visual, 24, ZPixmap, 0, pixels, (unsigned)width, (unsigned)height, 32, 0);
    }
    if (!image || !image->data) {
        fprintf(stderr, "%s: cannot make a %dx%d image\n", argv[0], width, height);
        return 1;
    }
    /* Mapped and drawn once before the paced pictures begin. */
    fill(image, 0);
    XSync(display, False);

    const double start = nowSeconds();
    long long pictures = 0;
    long long late = 0;
    for (;;) {
        const double due = start + (double)pictures / rate;
        if (due >= start + seconds)
            break;
        if (nowSeconds() > due + 1 / rate)
            ++late;
        sleepUntil(due);
        fill(image, colourOf(pictures));
        if (useShm)
            XShmPutImage(display, window, gc, image, 0, 0, 0, 0, (unsigned)width, (unsigned)height, False);
        else
            XPutImage(display, window, gc, image, 0, 0, 0, 0, (unsigned)width, (unsigned)height);
        /* The server has drawn it before the image is filled again. */
        XSync(display, False);
        ++pictures;
    }
    const double elapsed = nowSeconds() - start;
    printf("put %lld pictures of %dx%d with %s in %.1f s, %.1f a second; %lld put more than a picture late\n",
           pictures, width, height, useShm ? "XShmPutImage" : "XPutImage", elapsed, (double)pictures / elapsed,
           late);
    if (useShm)
        XShmDetach(display, &segment);
    XCloseDisplay(display);
    return 0;
}
