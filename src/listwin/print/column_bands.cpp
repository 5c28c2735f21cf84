#include "column_bands.h"

#include <algorithm>
#include <numeric>

namespace listwin {

namespace {

// A little room for rounding, so that columns summing to the page width exactly share a band.
constexpr double kFitSlack = 1e-6;

// The columns at a scale, each at most the page's width, filled into bands left to right.
std::vector<std::pair<int, int>> bandsAt(const std::vector<double> &natural, double pageWidth, double scale,
                                         const std::vector<bool> &grouped)
{
    std::vector<std::pair<int, int>> bands;
    const int n = int(natural.size());
    double used = 0;
    int first = 0;
    for (int c = 0; c < n; ++c) {
        const double w = std::min(natural[c] * scale, pageWidth);
        while (c > first && used + w > pageWidth * (1 + kFitSlack)) {
            // A column that continues a group begun in this band takes the group along into
            // the next band, unless the group is all the band holds.
            int end = c;
            while (end > first && end < int(grouped.size()) && grouped[end])
                --end;
            if (end == first)
                end = c;
            bands.emplace_back(first, end);
            first = end;
            used = 0;
            for (int k = end; k < c; ++k)
                used += std::min(natural[k] * scale, pageWidth);
        }
        used += w;
    }
    bands.emplace_back(first, n);
    return bands;
}

} // namespace

ColumnBands fitColumns(const std::vector<double> &natural, double pageWidth, double minScale,
                       const std::vector<bool> &grouped)
{
    ColumnBands out;
    const int n = int(natural.size());
    const double total = std::accumulate(natural.begin(), natural.end(), 0.0);
    out.bands = {{0, n}};
    if (n == 0 || pageWidth <= 0)
        return out;
    if (total <= 0) {
        out.widths.assign(n, pageWidth / n);
        return out;
    }
    if (total <= pageWidth) {
        for (double w : natural)
            out.widths.push_back(w * pageWidth / total);
        return out;
    }
    const double fitted = pageWidth / total;
    if (fitted >= minScale) {
        out.scale = fitted;
        for (double w : natural)
            out.widths.push_back(w * fitted);
        return out;
    }
    // The fewest bands any legible scale allows; then the largest scale that still needs no
    // more (the count only grows with the scale).
    const size_t fewest = bandsAt(natural, pageWidth, minScale, grouped).size();
    double lo = minScale, hi = 1;
    if (bandsAt(natural, pageWidth, hi, grouped).size() <= fewest) {
        lo = hi;
    } else {
        for (int i = 0; i < 40; ++i) {
            const double mid = (lo + hi) / 2;
            (bandsAt(natural, pageWidth, mid, grouped).size() <= fewest ? lo : hi) = mid;
        }
    }
    out.scale = lo;
    out.bands = bandsAt(natural, pageWidth, lo, grouped);
    for (double w : natural)
        out.widths.push_back(std::min(w * lo, pageWidth));
    return out;
}

} // namespace listwin
