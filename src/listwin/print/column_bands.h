#pragma once
// How a grid's columns stand on paper. Font and column widths shrink together, so text that
// fits its column on screen fits it in print; where that would take the text below a readable
// size, the columns are split into bands that each fit across the page at one readable scale,
// as spreadsheets print a sheet wider than their paper.

#include <utility>
#include <vector>

namespace listwin {

struct ColumnBands {
    double scale = 1;                       // of the normal font (1 is the screen's size)
    std::vector<double> widths;             // per column, in the units of the page width
    std::vector<std::pair<int, int>> bands; // columns [first, end) of each band, left to right
};

// natural: each column's width at the normal font size; minScale: the smallest scale still
// legible. A grid narrower than the page is stretched across it at the normal font; a wider
// one shrinks to the page's width while the scale stays at or above minScale; a wider one
// still is printed in as few bands as minScale allows, at the largest scale that keeps that
// number. A single column wider than the page is given the page's width. Columns marked in
// grouped (under one group title with the column before) stay in one band with it where the
// band has other columns to give up instead.
ColumnBands fitColumns(const std::vector<double> &natural, double pageWidth, double minScale,
                       const std::vector<bool> &grouped = {});

} // namespace listwin
