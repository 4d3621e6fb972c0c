// Checks of a data file image before the tool uses any of it: every number
// that the tool or the engine's passes read from the image (settings,
// language definition, record, comparison row) lies in the range that the
// program writes, and every text that is read up to its NUL ends within its
// field. An image that fails is refused whole, so that no count sizes an
// allocation or indexes an array and no text runs past its field.
#pragma once

#include <string>

#include "results/pavl_data_file.h"

// What is wrong with the image, as "<field> is <value>, outside <range>" or
// "<text> does not end within its field"; empty when the image is sound.
// Only the blocks whose record flag is 1, and the comparison row when its
// flag is 1, are looked at beyond their flags.
std::string pavl_data_fault(const pavl_data_image& image);

// Whether the settings block's output folder ends within its field, so that
// a page can be written there even when the rest of the image is refused.
bool pavl_outpath_sound(const sys_settings& settings);
