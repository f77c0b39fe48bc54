// brightvale-assetpack --src <repo>/assets --out <packaged folder> [--cache DIR] [--jobs N] [--font NAME=PATH ...]
// Exit status: 0 done, 1 a content or file error (each printed on one line), 2 bad usage.
#include "tools/assetpack/AssetPack.h"

#include <charconv>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// Returns the exit status for bad usage so that callers can return the call itself; --help ignores
// it and returns 0.
int Usage(const std::string& problem) {
    std::cerr << "brightvale-assetpack: " << problem << "\n"
              << "usage: brightvale-assetpack --src <assets folder> --out <packaged folder> [--cache <folder>]\n"
              << "                            [--jobs N] [--font NAME=PATH ...]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    assetpack::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves `i` past it. At the end of the list it returns false,
        // so a final "--src" falls through the chain to the "unknown or incomplete" message.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        // The name is compared first: value() consumes an argument, so it may run only for the
        // option that matched.
        if (arg == "--src" && value(v)) {
            options.source = v;
        } else if (arg == "--out" && value(v)) {
            options.output = v;
        } else if (arg == "--cache" && value(v)) {
            options.cache = v;
        } else if (arg == "--jobs" && value(v)) {
            int n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // The number has to use up the whole text: "4x" stops at the x and is refused, as are
            // "0" and a value too large for int.
            if (ec != std::errc() || end != v.data() + v.size() || n < 1)
                return Usage("--jobs takes a whole number of at least 1");
            options.jobs = n;
        } else if (arg == "--font" && value(v)) {
            const auto eq = v.find('=');
            // Splits at the first '=', so the path may contain more of them: "Title=a=b.ttf" gives
            // "Title" and "a=b.ttf". An empty name or path is refused.
            if (eq == std::string::npos || eq == 0 || eq + 1 == v.size()) return Usage("--font takes NAME=PATH");
            options.fonts.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (arg == "--help" || arg == "-h") {
            Usage("turns assets/ into the packaged asset folder");
            return 0;
        } else {
            return Usage("unknown or incomplete argument '" + arg + "'");
        }
    }
    if (options.source.empty() || options.output.empty()) return Usage("--src and --out are required");

    const assetpack::Report report = assetpack::RunAssetPack(options);
    // Warnings are printed on failed runs too, but only errors decide the exit status.
    for (const auto& w : report.warnings) std::cerr << w << "\n";
    for (const auto& e : report.errors) std::cerr << e << "\n";
    if (!report.Ok()) return 1;
    // A run that changed nothing prints no summary.
    if (report.ChangedAnything())
        std::cout << "assetpack: " << report.copied << " copied, " << report.removed << " removed, "
                  << report.rasterised << " rasterised, " << report.packedFolders << " folders packed"
                  << (report.manifestWritten ? ", manifest written" : "") << "\n";
    return 0;
}
