#pragma once
// The check boxes above a grid: "区分列表" (cbDichromatic) turns two-tone rows on and off,
// "满屏显示" (CheckBox1) stretches the columns to the grid's width. Both start checked.

class QCheckBox;

namespace listwin {

class DbGrid;

// cbDichromaticClick: the box's state is the grid's two-tone setting.
void bindDichromaticBox(DbGrid *grid, QCheckBox *box);
// CheckBox1Click: the box's state is the grid's stretch setting, also when a layout file
// restores it.
void bindStretchBox(DbGrid *grid, QCheckBox *box);

} // namespace listwin
