// The page procedures of the shape pages, for the kind table (object/kind_table.cpp).
// Each follows the page protocol (object/page_protocol.h); its page data is the
// object record, laid out as the context's kind.
#pragma once

#include <zor/ui.h>

#include <cstdint>

namespace vecdlg {

// ---- Fixed-coordinate pages ----------------------------------------------------

// ---- Point-list pages ----------------------------------------------------------

// ---- Poly draw, HPoly Bezier ---------------------------------------------------

// ---- Text, raster, clone -------------------------------------------------------

}  // namespace vecdlg
