#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bmp_test_support.h"

namespace flimbrel::bmp::test {
namespace {

namespace fs = std::filesystem;

class Bmp2Png : public TempFolderTest {
protected:
    // Runs the tool; returns its exit code and keeps what it wrote to standard error.
    int run(const std::string& in, const std::string& out)
    {
        const std::string command = std::string("'") + FLIMBREL_BMP2PNG + "' '" + in + "' '" + out + "' 2>'" +
                                    path("stderr.txt") + "'";
        const int status = std::system(command.c_str());
        std::ifstream err(path("stderr.txt"));
        std::stringstream text;
        text << err.rdbuf();
        stderrText = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string stderrText;
};

TEST_F(Bmp2Png, WritesTheDecodedPixels)
{
    BmpLayout layout;
    layout.width = 5;
    layout.height = 3;
    layout.bitsPerPixel = 8;
    layout.storage = Storage::RunLength;
    layout.palette = samplePalette(256);
    const auto values = sampleValues(5, 3, 256, 1);
    ASSERT_EQ(run(write("in.bmp", writeBmp(layout, values)), path("out.png")), 0) << stderrText;
    const QImage png = QImage(QString::fromStdString(path("out.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(png.width(), 5);
    ASSERT_EQ(png.height(), 3);
    const auto want = expectedPixels(layout, values);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(png.pixel(x, y), want[static_cast<std::size_t>(y * 5 + x)]) << x << "," << y;
}

TEST_F(Bmp2Png, FailuresPrintTheProgramsTextAndExit1)
{
    const struct Case {
        const char* name;
        std::string in;
        std::string text;
    } cases[] = {
        {"missing", path("missing.bmp"), "Cannot open file " + path("missing.bmp") + "\n"},
        {"not a bitmap", write("text.bmp", Bytes(40, 'x')), "Bitmap image is not valid\n"},
        {"too short", write("short.bmp", Bytes{'B', 'M'}), "Stream read error\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.in, path("out.png")), 1) << c.name;
        EXPECT_EQ(stderrText, c.text) << c.name;
        EXPECT_FALSE(fs::exists(path("out.png"))) << c.name;
    }
}

TEST_F(Bmp2Png, EmptyFileWritesNothing)
{
    EXPECT_EQ(run(write("empty.bmp", {}), path("out.png")), 0);
    EXPECT_EQ(stderrText, "");
    EXPECT_FALSE(fs::exists(path("out.png")));
}

}  // namespace
}  // namespace flimbrel::bmp::test
