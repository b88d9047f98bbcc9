// The check of a record before the object sheet shows it: nothing a page reads may
// lie past the record's blocks.
#pragma once

#include <zor/vk.h>

#include "object/kind_table.h"

namespace vecdlg {

// Checks `record`, laid out as `entry`'s kind, against its blocks: RC_SUCCESS, or
// RC_BAD_OBJECT_DATA when a count passes the kernel's limit, a positive count has
// no array (poly draw: neither array may be missing), section degrees are negative
// or add up past the limit, an array is not an ik_alloc block of count entries, a
// text is not terminated inside its block (or within the kernel's text limit), or
// an image (raster, pattern brush) claims pixels it does not have. A count of 0 or
// less is an empty list, whatever the address.
//
// Values outside what a page offers (a pen or brush style, a hatch, a raster
// operation no list holds) pass: the kernel takes them, so its objects may hold
// them, and they stay editable. The page shows its list without a selection and
// refuses apply, with a beep and the focus on the list, until the person chooses;
// a page nobody opens passes the value on untouched.
int32_t check_object_record(const KindEntry& entry, const ObjectRecord& record);

}  // namespace vecdlg
