/* Counts what reaches the X server in areas of the screen while a program plays: the DAMAGE
 * extension reports each rectangle drawn, raw, and on the root window it reports the drawing
 * of every window on it. For each area it tells the rectangles and the pixels drawn there (in
 * areas' worth), the refreshes in which anything was drawn there, and the pictures that
 * changed its centre pixel, which is read back after each batch of drawing: a program that
 * paints each frame in a colour of its own then shows how many new pictures came, repaints of
 * an unchanged one not counted. A refresh is a slot of 1/HZ s of the server's time stamps.
 * Xvfb has no refresh of its own: it draws each request into memory as it runs it, and its
 * damage events say only that the request ran, not that anything reached a screen.
 * It also tells the longest each area went without drawing, and from when: rates are over the
 * whole count, so an area drawn only part of the time says so there. And it tells how long
 * after the server stamped an event the counter read it (the server stamps in milliseconds of
 * the monotonic clock): a read-back long after the drawing may see a later picture.
 *
 * usage: flimbrel-x-damage-count SECONDS HZ NAME=X,Y,WIDTH,HEIGHT...   (root coordinates)
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

enum { kMostAreas = 8 };

struct Area {
    char name[32];
    int x, y, width, height;
    long long rectangles;
    long long pixels;
    long long refreshesDrawn;
    long long lastRefresh;
    int drawnInBatch;
    int sampled;
    unsigned long centre;
    long long pictures;
    long long lastPictureRefresh;
    long long refreshesWithPicture;
    long long mostPicturesARefresh;
    long long picturesThisRefresh;
    double lastDrawn;
    double longestUndrawn;
    double longestUndrawnFrom;
};

static double nowSeconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static int parseArea(const char* text, struct Area* area)
{
    const char* equals = strchr(text, '=');
    if (!equals || equals == text || (size_t)(equals - text) >= sizeof area->name)
        return 0;
    memset(area, 0, sizeof *area);
    memcpy(area->name, text, (size_t)(equals - text));
    area->lastRefresh = -1;
    area->lastPictureRefresh = -1;
    return sscanf(equals + 1, "%d,%d,%d,%d", &area->x, &area->y, &area->width, &area->height) == 4 &&
           area->width > 0 && area->height > 0;
}

static long long overlap(const struct Area* area, const XRectangle* drawn)
{
    const int left = drawn->x > area->x ? drawn->x : area->x;
    const int top = drawn->y > area->y ? drawn->y : area->y;
    const int right = drawn->x + drawn->width < area->x + area->width ? drawn->x + drawn->width
                                                                      : area->x + area->width;
    const int bottom = drawn->y + drawn->height < area->y + area->height ? drawn->y + drawn->height
                                                                         : area->y + area->height;
    return right > left && bottom > top ? (long long)(right - left) * (bottom - top) : 0;
}

/* Seconds from the start of the count. */
static void noteDrawn(struct Area* area, double at)
{
    if (at - area->lastDrawn > area->longestUndrawn) {
        area->longestUndrawn = at - area->lastDrawn;
        area->longestUndrawnFrom = area->lastDrawn;
    }
    area->lastDrawn = at;
}

/* After a batch that drew over the area: a centre pixel unlike the last one is a new picture. */
static void sampleCentre(Display* display, Window root, struct Area* area, long long refresh)
{
    XImage* image =
        XGetImage(display, root, area->x + area->width / 2, area->y + area->height / 2, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return;
    const unsigned long centre = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    const int first = !area->sampled;
    if (!first && centre == area->centre)
        return;
    area->sampled = 1;
    area->centre = centre;
    if (first)
        return;  /* what was there when counting began */
    ++area->pictures;
    if (refresh != area->lastPictureRefresh) {
        area->lastPictureRefresh = refresh;
        ++area->refreshesWithPicture;
        area->picturesThisRefresh = 0;
    }
    if (++area->picturesThisRefresh > area->mostPicturesARefresh)
        area->mostPicturesARefresh = area->picturesThisRefresh;
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: %s SECONDS HZ NAME=X,Y,WIDTH,HEIGHT...\n", argv[0]);
        return 2;
    }
    const double seconds = atof(argv[1]);
    const double hz = atof(argv[2]);
    struct Area areas[kMostAreas];
    int areaCount = 0;
    for (int index = 3; index < argc; ++index) {
        if (areaCount == kMostAreas || !parseArea(argv[index], &areas[areaCount])) {
            fprintf(stderr, "%s: bad area '%s' (NAME=X,Y,WIDTH,HEIGHT, at most %d)\n", argv[0], argv[index],
                    kMostAreas);
            return 2;
        }
        ++areaCount;
    }
    if (!(seconds > 0) || !(hz > 0)) {
        fprintf(stderr, "%s: SECONDS and HZ must be above 0\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "%s: cannot open display %s\n", argv[0], XDisplayName(NULL));
        return 1;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "%s: the X server has no DAMAGE extension\n", argv[0]);
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const Damage damage = XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, False);

    const double start = nowSeconds();
    const double end = start + seconds;
    Time firstStamp = 0;
    int stamped = 0;
    long long events = 0;
    long long mostLagMs = 0;
    const int connection = ConnectionNumber(display);
    for (double now = start; now < end; now = nowSeconds()) {
        if (!XPending(display)) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(connection, &readable);
            const double left = end - now;
            struct timeval wait = {(time_t)left, (suseconds_t)((left - (double)(time_t)left) * 1e6)};
            if (select(connection + 1, &readable, NULL, NULL, &wait) <= 0)
                continue;
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damageEvent + XDamageNotify)
                continue;
            const XDamageNotifyEvent* notify = (const XDamageNotifyEvent*)&event;
            if (!stamped) {
                stamped = 1;
                firstStamp = notify->timestamp;
            }
            ++events;
            const double readAt = nowSeconds();
            /* Both clocks in milliseconds, the server's wrapping at 32 bits. */
            const long long lagMs = (long long)(unsigned)((unsigned long long)(readAt * 1000) - notify->timestamp);
            if (lagMs > mostLagMs)
                mostLagMs = lagMs;
            const long long refresh = (long long)((double)(notify->timestamp - firstStamp) * hz / 1000.0);
            for (int index = 0; index < areaCount; ++index) {
                struct Area* area = &areas[index];
                const long long pixels = overlap(area, &notify->area);
                if (pixels == 0)
                    continue;
                ++area->rectangles;
                area->pixels += pixels;
                noteDrawn(area, readAt - start);
                area->drawnInBatch = 1;
                if (refresh != area->lastRefresh) {
                    area->lastRefresh = refresh;
                    ++area->refreshesDrawn;
                }
            }
            if (notify->more)
                continue;
            for (int index = 0; index < areaCount; ++index) {
                if (areas[index].drawnInBatch)
                    sampleCentre(display, root, &areas[index], refresh);
                areas[index].drawnInBatch = 0;
            }
        }
    }
    const double elapsed = nowSeconds() - start;
    const double refreshes = elapsed * hz;
    printf("%.1f s at %.2f Hz (%.0f refreshes), %lld damage events on the screen, read at most %lld ms after the "
           "server stamped them\n",
           elapsed, hz, refreshes, events, mostLagMs);
    for (int index = 0; index < areaCount; ++index) {
        struct Area* area = &areas[index];
        noteDrawn(area, elapsed);
        const double fills = (double)area->pixels / ((double)area->width * area->height);
        printf("%s (%dx%d at %d,%d): %lld rectangles, %.1f a second; %.1f areas' worth of pixels, %.3f a "
               "refresh; drawn in %lld refreshes (%.3f of them); new pictures %lld, %.1f a second, %.3f a "
               "refresh, in %.3f of the refreshes, at most %lld in one; not drawn for %.2f s at most, from %.2f s\n",
               area->name, area->width, area->height, area->x, area->y, area->rectangles,
               (double)area->rectangles / elapsed, fills, fills / refreshes, area->refreshesDrawn,
               (double)area->refreshesDrawn / refreshes, area->pictures, (double)area->pictures / elapsed,
               (double)area->pictures / refreshes, (double)area->refreshesWithPicture / refreshes,
               area->mostPicturesARefresh, area->longestUndrawn,
               area->longestUndrawnFrom);
    }
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    return 0;
}
