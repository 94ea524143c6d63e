// Renders every recipe in the sound folder to <out>/<name>.wav so the bank can be heard and
// checked with ordinary audio tools. Usage: moonbrook-sounds OUT_DIR [RECIPE_DIR] [--rate HZ]
#include "platform/NumberText.h"
#include "platform/Synth.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Output names come from recipe file names; only plain ones become paths.
bool IsPlainName(const std::string& name) {
    // Letters, digits and underscores only, 1 to 64 characters. With no dot or slash allowed, a
    // name cannot lead out of the output folder: "pop_1" passes, "pop-1" and "a.b" do not.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Returns the exit code for bad arguments, so callers can print and leave in one statement.
int Usage() {
    std::fprintf(stderr, "usage: moonbrook-sounds OUT_DIR [RECIPE_DIR] [--rate HZ]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    int rate = 44100;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A --rate with nothing after it fails this test and falls to the dash branch below, which
        // prints the usage.
        if (arg == "--rate" && i + 1 < argc) {
            const std::string value = argv[++i];
            auto hz = mb::ParseWhole<int>(value, 8000, 96000);
            if (!hz) {
                std::fprintf(stderr, "moonbrook-sounds: --rate needs %s, not '%s'\n",
                             mb::RangeText(8000LL, 96000LL).c_str(), value.c_str());
                return Usage();
            }
            rate = *hz;
        } else if (!arg.empty() && arg[0] == '-') {
            // A folder whose name begins with a dash has to be written with a path in front, such
            // as ./-out.
            return Usage();
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty() || positional.size() > 2) return Usage();
    const fs::path out = positional[0];
    const fs::path recipes =
        positional.size() == 2 ? fs::path(positional[1]) : fs::path(MOONBROOK_SOURCE_ASSETS) / "sounds";

    std::error_code ec;
    // A folder that already exists is not an error here.
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    std::vector<fs::path> files;
    // If the folder cannot be opened, ec is set and the loop body never runs; the check after it
    // covers that and an empty folder alike. Subfolders are not searched.
    for (const auto& entry : fs::directory_iterator(recipes, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    if (ec || files.empty()) {
        std::fprintf(stderr, "no recipes in %s\n", recipes.c_str());
        return 1;
    }
    // Directory order is unspecified; sorting makes the listing come out the same on each run.
    std::sort(files.begin(), files.end());

    // A recipe that fails is counted and the rest still run. Names skipped as not plain are not
    // counted.
    int failures = 0;
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        if (!IsPlainName(name)) {
            std::fprintf(stderr, "skipping %s: not a plain clip name\n", file.filename().c_str());
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto result = mb::RenderRecipe(text.str(), rate);
        // The result holds either an error or a buffer; the continue below is what makes the
        // std::get after it valid.
        if (const auto* error = std::get_if<mb::SynthError>(&result)) {
            std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), error->line, error->message.c_str());
            ++failures;
            continue;
        }
        const auto& buffer = std::get<mb::AudioBuffer>(result);
        // Both levels are measured on the float samples, before the 16-bit encoding. Samples 0.6
        // and -0.8 give a peak of 0.8 and an rms of sqrt(1.0 / 2), about 0.707.
        float peak = 0.0f;
        double sumSquares = 0.0;
        for (float s : buffer.samples) {
            peak = std::max(peak, std::abs(s));
            sumSquares += static_cast<double>(s) * s;
        }
        // A recipe with no samples would otherwise divide by zero.
        const double rms = buffer.samples.empty() ? 0.0 : std::sqrt(sumSquares / buffer.samples.size());
        const auto wav = mb::EncodeWav16(buffer);
        const fs::path target = out / (name + ".wav");
        // Replaces a file of the same name from an earlier run.
        std::ofstream wavOut(target, std::ios::binary);
        wavOut.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        // A failed open leaves the stream in a failed state too, so this one test covers opening
        // and writing.
        if (!wavOut) {
            std::fprintf(stderr, "cannot write %s\n", target.c_str());
            ++failures;
            continue;
        }
        std::printf("%-24s %7.3f s  peak %.3f  rms %.3f\n", name.c_str(), buffer.DurationSeconds(), peak,
                    rms);
    }
    return failures == 0 ? 0 : 1;
}
