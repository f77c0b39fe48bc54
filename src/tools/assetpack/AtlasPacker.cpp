#include "tools/assetpack/AtlasPacker.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <numeric>

namespace assetpack {
namespace {

// The top outline of what is placed so far, left to right, covering the full page width.
class Skyline {
public:
    Skyline(int width, int height) : _width(width), _height(height), _segments{{0, 0, width}} {}

    // Lowest top edge wins, then the leftmost position.
    bool Place(int w, int h, int& outX, int& outY) {
        int bestTop = INT_MAX, bestX = 0, bestY = 0;
        for (size_t i = 0; i < _segments.size(); ++i) {
            const int x = _segments[i].x;
            if (x + w > _width) break;
            int y = 0;
            for (size_t j = i; j < _segments.size() && _segments[j].x < x + w; ++j) y = std::max(y, _segments[j].y);
            if (y + h > _height || y + h >= bestTop) continue;
            bestTop = y + h;
            bestX = x;
            bestY = y;
        }
        if (bestTop == INT_MAX) return false;
        Raise(bestX, w, bestTop);
        outX = bestX;
        outY = bestY;
        return true;
    }

private:
    struct Segment {
        int x, y, width;
    };

    void Raise(int x, int w, int top) {
        // `x` is always the start of a segment; the new one replaces whatever lies under [x, x + w).
        std::vector<Segment> next;
        next.reserve(_segments.size() + 2);
        bool inserted = false;
        for (const Segment& s : _segments) {
            const int end = s.x + s.width;
            if (end <= x) {
                next.push_back(s);
                continue;
            }
            if (!inserted) {
                next.push_back({x, top, w});
                inserted = true;
            }
            if (s.x >= x + w)
                next.push_back(s);
            else if (end > x + w)
                next.push_back({x + w, s.y, end - (x + w)});
        }
        // Merge neighbours of equal height so the outline stays short.
        _segments.clear();
        for (const Segment& s : next) {
            if (!_segments.empty() && _segments.back().y == s.y)
                _segments.back().width += s.width;
            else
                _segments.push_back(s);
        }
    }

    int _width;
    int _height;
    std::vector<Segment> _segments;
};

struct Pass {
    std::vector<int> placedIndices;
    std::vector<PackPlacement> spots; // by input index
    PackSize used;
};

// Packs as many of `order` as fit one page of the given size; the rest are returned in `rest`.
Pass PackPage(const std::vector<PackSize>& sizes, const std::vector<int>& order, int width, int height, int padding,
              std::vector<int>& rest) {
    Pass pass;
    pass.spots.resize(sizes.size());
    Skyline sky(width, height);
    rest.clear();
    for (int index : order) {
        const int w = sizes[index].width + padding;
        const int h = sizes[index].height + padding;
        int x = 0, y = 0;
        if (!sky.Place(w, h, x, y)) {
            rest.push_back(index);
            continue;
        }
        pass.placedIndices.push_back(index);
        pass.spots[index] = {0, x + padding / 2, y + padding / 2};
        pass.used.width = std::max(pass.used.width, x + w);
        pass.used.height = std::max(pass.used.height, y + h);
    }
    return pass;
}

} // namespace

bool FitsPage(PackSize size, int maxPage, int padding) {
    return size.width >= 1 && size.height >= 1 && size.width + padding <= maxPage && size.height + padding <= maxPage;
}

PackResult PackAtlas(const std::vector<PackSize>& sizes, int maxPage, int padding) {
    PackResult result;
    result.placements.resize(sizes.size());
    if (sizes.empty()) return result;

    // Tall first, then wide, then input order: shelves fill evenly and the result is stable.
    std::vector<int> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (sizes[a].height != sizes[b].height) return sizes[a].height > sizes[b].height;
        return sizes[a].width > sizes[b].width;
    });
    int widest = 0;
    for (const auto& s : sizes) {
        assert(FitsPage(s, maxPage, padding));
        widest = std::max(widest, s.width + padding);
    }

    // One page if possible: try page widths from narrow to the maximum and keep the smallest area.
    std::vector<int> rest;
    bool found = false;
    Pass best;
    long long bestArea = 0;
    for (int width = 64;; width *= 2) {
        const int w = std::min(width, maxPage);
        if (w >= widest) {
            Pass pass = PackPage(sizes, order, w, maxPage, padding, rest);
            if (rest.empty()) {
                const long long area = static_cast<long long>(pass.used.width) * pass.used.height;
                if (!found || area < bestArea) {
                    best = std::move(pass);
                    bestArea = area;
                    found = true;
                }
            }
        }
        if (w >= maxPage) break;
    }
    if (found) {
        result.placements = best.spots;
        result.pages.push_back(best.used);
        return result;
    }

    // Otherwise full pages one after another.
    std::vector<int> pending = order;
    while (!pending.empty()) {
        Pass pass = PackPage(sizes, pending, maxPage, maxPage, padding, rest);
        const int page = static_cast<int>(result.pages.size());
        for (int index : pass.placedIndices) {
            result.placements[index] = pass.spots[index];
            result.placements[index].page = page;
        }
        result.pages.push_back(pass.used);
        if (pass.placedIndices.empty()) break; // only reachable when a size breaks the FitsPage contract
        pending = rest;
    }
    return result;
}

} // namespace assetpack
