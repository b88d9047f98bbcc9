// The members of the fixed-coordinate page family, as data: for each page its
// template, help identifier and kinds, the captions it takes from the string
// table, and its fields, each one 64-bit float of the object record with the
// arguments read_number_field reads it with. One page procedure
// (fixed_coordinate_pages.cpp) serves every member; nothing about a member is
// spread over the code.
#pragma once

#include <zor/vk.h>

#include <cstdint>
#include <span>

namespace vecdlg {

// One edit field: the 64-bit float at `offset` of the kind's record, read with
// read_number_field(page, control, ..., minimum, maximum, checkRange, strict).
struct FixedField {
  uint32_t control = 0;
  uint32_t offset = 0;
  double minimum = 0;
  double maximum = 0;
  bool checkRange = false;
  bool strict = true;
};

// A control whose caption is replaced by a string slot at initialisation.
struct FixedCaption {
  uint32_t control = 0;
  uint32_t slot = 0;
};

struct FixedPageMember {
  uint32_t templateId = 0;
  uint32_t helpId = 0;                 // DLG_HELP_*
  ObjectKind kinds[2] = {};            // the kinds it serves (0: none)
  uint32_t recordSize = 0;             // sizeof the kinds' record
  std::span<const FixedField> fields;  // in reading order
  std::span<const FixedCaption> captions;
};

// Every member, in kind order of their first kind.
std::span<const FixedPageMember> fixed_page_members();
// The member shown with template `template_id`, or null.
const FixedPageMember* find_fixed_page(uint32_t template_id);

}  // namespace vecdlg
