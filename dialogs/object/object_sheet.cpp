// The object property sheet: Zor_VecDlgNewObject, Zor_VecDlgEditObject and their
// shared worker run_object_sheet. The sheet chooses the pages by kind (the kind
// table), prepares the record the pages edit (a working copy of the caller's, put
// back into it after OK only, or one of its own with the kind's defaults or the
// object fetched from the drawing), runs the pages as one modal property sheet
// and, after OK, writes the General page's values into the header and adds or
// sets the object. Everything it made is released on every path before the
// export returns.
#include <zor/ik.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstddef>
#include <cstring>
#include <new>

#include "frame/frame.h"
#include "frame/guard.h"
#include "object/kind_table.h"
#include "object/object_sheet.h"
#include "object/page_protocol.h"
#include "object/record_check.h"
#include "object/working_record.h"
#include "resources/templates.h"

namespace vecdlg {
namespace {

// The sheet's own record, released when the call ends: the blocks a fetched
// object brought, or those the pages handed to a new object (the kernel copies
// what it is given).
class OwnRecord {
 public:
  OwnRecord() { std::memset(static_cast<void*>(&record_), 0, sizeof record_); }
  ~OwnRecord() {
    if (!kind_) return;
    record_.header.kind = kind_;  // whatever a page left there, the layout is kind_'s
    vk_free_object(kind_, &record_);
  }
  OwnRecord(const OwnRecord&) = delete;
  OwnRecord& operator=(const OwnRecord&) = delete;
  ObjectRecord* get() { return &record_; }
  // From now on the record may hold blocks of `kind`'s layout.
  void holds_blocks_of(ObjectKind kind) { kind_ = kind; }

 private:
  ObjectRecord record_;
  ObjectKind kind_ = 0;
};

// The BrushPageData block (ik_alloc), released when the call ends.
class BrushPageBlock {
 public:
  BrushPageBlock() : data_(static_cast<BrushPageData*>(ik_alloc(sizeof(BrushPageData)))) {
    if (data_) std::memset(static_cast<void*>(data_), 0, sizeof(BrushPageData));
  }
  ~BrushPageBlock() { ik_free(data_); }
  BrushPageBlock(const BrushPageBlock&) = delete;
  BrushPageBlock& operator=(const BrushPageBlock&) = delete;
  BrushPageData* get() const { return data_; }

 private:
  BrushPageData* data_;
};

unsigned char* at(ObjectRecord* record, uint32_t offset) {
  return reinterpret_cast<unsigned char*>(record) + offset;
}

void put_double(unsigned char* p, double v) {
  std::memcpy(p, &v, sizeof v);
}

// Writes one default of the kind table; false (with the kernel's code in *result)
// when the clone's group cannot be had.
bool write_default(const FieldDefault& f, DrawingHandle* drawing, ObjectRecord* record,
                   int32_t* result) {
  unsigned char* p = at(record, f.offset);
  switch (f.type) {
    case DefaultField::kPoint:
      put_double(p + offsetof(Point3, x), f.x);
      put_double(p + offsetof(Point3, y), f.y);
      put_double(p + offsetof(Point3, z), f.z);
      break;
    case DefaultField::kDouble:
      put_double(p, f.x);
      break;
    case DefaultField::kInt32: {
      const int32_t v = int32_t(f.x);
      std::memcpy(p, &v, sizeof v);
      break;
    }
    case DefaultField::kNullAddress: {
      void* none = nullptr;
      std::memcpy(p, &none, sizeof none);
      break;
    }
    case DefaultField::kTextFont: {
      TextFont font;
      std::memset(static_cast<void*>(&font), 0, sizeof font);
      font.size = sizeof(TextFont);
      const char16_t face[] = u"Arial";
      std::memcpy(font.font.faceName, face, sizeof face);
      std::memcpy(p, &font, sizeof font);
      break;
    }
    case DefaultField::kRasterImage: {
      RasterImage image;
      std::memset(static_cast<void*>(&image), 0, sizeof image);
      image.size = sizeof(RasterImage);
      std::memcpy(p, &image, sizeof image);
      break;
    }
    case DefaultField::kCloneGroup: {
      GroupHandle group;
      std::memcpy(&group, p, sizeof group);
      const int32_t r = vk_group_at(drawing, 0, &group);
      std::memcpy(p, &group, sizeof group);
      if (r != RC_SUCCESS) {
        *result = r;
        return false;
      }
      break;
    }
  }
  return true;
}

// A new object's pen and brush, where the kind has them.
void write_pen_and_brush_defaults(const KindEntry& entry, ObjectRecord* record) {
  if (entry.penOffset != kNoPart) {
    PenInfo pen;
    std::memcpy(&pen, at(record, entry.penOffset), sizeof pen);
    pen.size = sizeof(PenInfo);
    pen.style = PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND;
    pen.width = 1;
    pen.widthY = 0;
    pen.color = 0;
    std::memset(pen.reserved, 0, 12);  // bytes 20-31; the rest stays as it was
    pen.extended = 1;
    std::memcpy(at(record, entry.penOffset), &pen, sizeof pen);
  }
  if (entry.brushOffset != kNoPart) {
    BrushInfo brush;
    std::memcpy(&brush, at(record, entry.brushOffset), sizeof brush);
    brush.size = sizeof(BrushInfo);
    brush.kind = BRUSH_STANDARD;
    brush.stdStyle = BS_SOLID;
    brush.stdColor = 0xFFFFFF;
    brush.stdHatch = HS_HORIZONTAL;
    std::memcpy(at(record, entry.brushOffset), &brush, sizeof brush);
  }
}

int32_t sheet_callback(ZorWnd, uint32_t, ui::LParam) {
  return 0;
}

uint32_t page_callback(ZorWnd, uint32_t msg, ui::SheetPage*) {
  return msg == ui::kPspcbCreate ? 1u : 0u;
}

// The pie and the chord share one layout, so either kind edits the other.
bool same_layout(ObjectKind a, ObjectKind b) {
  const auto round = [](ObjectKind k) { return k == OBJECT_CHORD ? OBJECT_PIE : k; };
  return round(a) == round(b);
}

// Everything a running sheet needs, on the worker's stack.
struct SheetCall {
  GeneralPageData general{};
  PageContext contexts[4] = {};
  ui::SheetPage pages[4] = {};
  uint32_t shown = 0;
};

// Builds the descriptions of the pages that are switched on and runs the sheet:
// 1 OK, 0 Cancel, anything else the sheet could not run.
intptr_t run_sheet(SheetCall& call, const KindEntry& entry, ZorWnd parent, uint32_t flags) {
  for (uint32_t i = 0; i < entry.pageCount; ++i) {
    const SheetPageEntry& p = entry.pages[i];
    if (!p.proc) continue;  // switched off
    const ui::DialogTemplate* tpl = find_template(p.templateId);
    if (!tpl) return -1;
    ui::SheetPage& d = call.pages[call.shown];
    d.size = sizeof(ui::SheetPage);
    d.flags = ui::kPspUseTitle | ui::kPspUseCallback | ((flags & DLGF_HELP) ? ui::kPspHasHelp : 0u);
    d.module = module_handle();
    d.tpl = tpl;
    d.title = dialog_string(p.titleSlot);
    d.proc = p.proc;
    d.param = reinterpret_cast<ui::LParam>(&call.contexts[i]);
    d.callback = page_callback;
    ++call.shown;
  }
  if (call.shown == 0) return -1;
  ui::SheetHeader header{};
  header.size = sizeof(ui::SheetHeader);
  header.flags = ui::kPshPropTitle | ui::kPshPropSheetPage | ui::kPshNoApplyNow |
                 ui::kPshUseCallback | ui::kPshHasHelp;
  header.owner = parent;
  header.module = module_handle();
  header.caption = dialog_string(entry.nameSlot);
  header.page_count = call.shown;
  header.start_page = 0;
  header.pages = call.pages;
  header.callback = sheet_callback;
  return ui::property_sheet(header);
}

}  // namespace

void normalise_pen(PenInfo* pen) {
  if (pen->extended != 0) return;
  const uint32_t style = pen->style;
  const uint32_t width = pen->width;
  const ZorColour color = pen->color;
  std::memset(static_cast<void*>(pen), 0, sizeof(PenInfo));
  pen->size = sizeof(PenInfo);
  pen->extended = 1;
  pen->widthY = 0;
  pen->style = style;
  pen->width = width;
  pen->color = color;
}

int32_t run_object_sheet(ZorWnd parentWindow, DrawingHandle* drawing, bool isNew,
                         uint32_t placement, const ObjectRef* objectRef, ObjectKind kind,
                         ObjectRecord* record, ObjectRef* addResult, uint32_t flags,
                         HelpCallback helpCallback, void* userData) {
  if ((flags & DLGF_HELP) && !helpCallback) return RC_INVALID_PARAMETER;
  if (!isNew && !objectRef) return RC_INVALID_PARAMETER;
  // The kind first: nothing is fetched or allocated for a kind the sheet refuses.
  const KindEntry* entry = find_kind(kind);
  if (!entry) return RC_INVALID_OBJECT_KIND;
  // A fetched object must have the layout its pages read.
  if (!isNew && !record && !same_layout(objectRef->kind, kind)) return RC_INVALID_OBJECT_KIND;
  if (kind == OBJECT_CLONE && vk_group_count(drawing) < 1) return RC_GROUP_NOT_FOUND;
  if (record) {
    const int32_t checked = check_object_record(*entry, *record);
    if (checked != RC_SUCCESS) return checked;
  }

  BrushPageBlock brush_data;
  if (!brush_data.get()) return RC_NO_MEMORY;

  // The pages edit a copy of a caller's record, which goes back into it after OK
  // only: an OK that a later page refuses, then Cancel, leaves it as it was.
  ObjectRecord* const caller_record = record;
  WorkingRecord working;
  if (caller_record) {
    const int32_t copied = working.begin(*entry, caller_record);
    if (copied != RC_SUCCESS) return copied;
    record = working.get();
  }

  OwnRecord own;
  const bool own_record = caller_record == nullptr;
  if (own_record) {
    record = own.get();
    if (isNew) {
      vk_init_object(record);
      own.holds_blocks_of(kind);
    } else {
      const int32_t got = vk_get_object(drawing, objectRef, objectRef->kind, record);
      own.holds_blocks_of(objectRef->kind);
      if (got != RC_SUCCESS) return got;
      // The kernel's blocks, checked like a caller's before any page reads them.
      const int32_t checked = check_object_record(*entry, *record);
      if (checked != RC_SUCCESS) return checked;
    }
  }

  SheetCall call;
  call.general = {record->header.rasterOp, int32_t(record->header.flags), 1, 1,
                  kind == OBJECT_POLYDRAW ? 1 : 0};

  if (isNew && own_record) {
    record->header.size = vk_object_size(kind);
    record->header.kind = kind;
    write_pen_and_brush_defaults(*entry, record);
    for (const FieldDefault& f : entry->defaults) {
      int32_t failed = RC_SUCCESS;
      if (!write_default(f, drawing, record, &failed)) return failed;
    }
  } else if (entry->penOffset != kNoPart) {
    PenInfo pen;
    std::memcpy(&pen, at(record, entry->penOffset), sizeof pen);
    normalise_pen(&pen);
    std::memcpy(at(record, entry->penOffset), &pen, sizeof pen);
  }

  BrushPageData* brush = brush_data.get();
  brush->brush = entry->brushOffset != kNoPart
                     ? reinterpret_cast<BrushInfo*>(at(record, entry->brushOffset))
                     : nullptr;
  brush->showOddEvenRule = kind == OBJECT_POLYDRAW ? 1 : 0;
  brush->oddEvenRule =
      kind == OBJECT_POLYDRAW && (record->header.flags & OBJF_ODD_EVEN_RULE) ? 1 : 0;

  for (uint32_t i = 0; i < entry->pageCount; ++i) {
    PageContext& c = call.contexts[i];
    c.flags = flags;
    c.isNew = isNew ? 1 : 0;
    c.drawing = drawing;
    c.helpCallback = helpCallback;
    c.userData = userData;
    c.kind = kind;
    c.working = caller_record ? &working : nullptr;
    switch (entry->pages[i].role) {
      case PageRole::kGeneral:
        c.data = &call.general;
        c.dataSize = sizeof(GeneralPageData);
        break;
      case PageRole::kShape:
        c.data = record;
        c.dataSize = vk_object_size(kind);
        break;
      case PageRole::kPen:
        c.data = at(record, entry->penOffset);
        c.dataSize = sizeof(PenInfo);
        break;
      case PageRole::kBrush:
        c.data = brush;
        c.dataSize = sizeof(BrushPageData);
        break;
    }
  }

  const intptr_t end = run_sheet(call, *entry, parentWindow, flags);
  if (end == 0) return RC_USER_ABORT;
  if (end != 1) return RC_NO_MEMORY;

  record->header.rasterOp = call.general.rasterOp;
  record->header.flags = uint32_t(call.general.flags);
  if (kind == OBJECT_POLYDRAW && brush->oddEvenRule == 1)
    record->header.flags |= OBJF_ODD_EVEN_RULE;
  if (caller_record) {
    working.commit();
    record = caller_record;
  }

  if (!(flags & DLGF_APPLY)) return RC_SUCCESS;
  if (isNew) return vk_add_object(drawing, placement, kind, record, addResult);
  return vk_set_object(drawing, objectRef, objectRef->kind, record);
}

}  // namespace vecdlg

using namespace vecdlg;

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL
Zor_VecDlgNewObject(ZorWnd parentWindow, DrawingHandle* drawing, uint32_t placement,
                    ObjectKind kind, ObjectRecord* record, ObjectRef* addResult, uint32_t flags,
                    HelpCallback helpCallback, void* userData) {
  if (!drawing) return RC_INVALID_PARAMETER;
  return guard_export([&] {
    return run_object_sheet(parentWindow, drawing, true, placement, nullptr, kind, record,
                            addResult, flags, helpCallback, userData);
  });
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgEditObject(
    ZorWnd parentWindow, DrawingHandle* drawing, const ObjectRef* objectRef, ObjectKind kind,
    ObjectRecord* record, uint32_t flags, HelpCallback helpCallback, void* userData) {
  if (!drawing) return RC_INVALID_PARAMETER;
  return guard_export([&] {
    return run_object_sheet(parentWindow, drawing, false, 0, objectRef, kind, record, nullptr,
                            flags, helpCallback, userData);
  });
}
