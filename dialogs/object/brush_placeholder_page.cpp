// The sub-page that stands for a brush kind whose own sub-page the library does not
// have: it shows the kind's name, keeps the values of the kind it was made with
// (the brush's own when the brush is of its kind, else the kind's defaults) and
// writes them into the brush at apply. The pattern kind's image area is written
// by nothing here: the Brush page leaves it as the brush had it, or cleared when
// another kind is switched to pattern, so no image is ever held twice.
#include <zor/ui.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstddef>
#include <cstring>

#include "frame/frame.h"
#include "object/brush_sub_pages.h"
#include "object/page_protocol.h"
#include "resources/brush_templates.h"

namespace vecdlg {
namespace {

constexpr uint32_t help_id(BrushKind kind) {
  switch (kind) {
    case BRUSH_PATTERN:
      return DLG_HELP_PATTERN_BRUSH;
    case BRUSH_GRADIENT:
      return DLG_HELP_GRADIENT_BRUSH;
    default:
      return DLG_HELP_HATCH_BRUSH;
  }
}

// The bytes of the kind's own fields that the placeholder keeps and writes back:
// none of the pattern's image record, all of the gradient's and the hatch's.
size_t kept_bytes(BrushKind kind) {
  return kind == BRUSH_PATTERN ? 0 : brush_kind_field_bytes(kind);
}

template <BrushKind Kind>
struct Placeholder {
  static inline BrushPageState state;
  static inline BrushInfo kept{};

  static bool read(ZorWnd, const PageContext&, void* scratch) {
    std::memcpy(static_cast<unsigned char*>(scratch) + kBrushFieldsStart,
                reinterpret_cast<const unsigned char*>(&kept) + kBrushFieldsStart,
                kept_bytes(Kind));
    return true;
  }
  static constexpr PageSpec kSpec{.helpId = help_id(Kind), .read = read};
};

}  // namespace

template <BrushKind Kind>
intptr_t brush_placeholder_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  using P = Placeholder<Kind>;
  intptr_t answer = 0;
  if (page_protocol(P::state.page, P::kSpec, page, msg, wp, lp, &answer)) return answer;
  switch (msg) {
    case ui::kMsgInitDialog:
      if (!begin_brush_page(P::state, page)) return 0;
      std::memcpy(&P::kept, P::state.brush(), sizeof(BrushInfo));
      set_item_caption(page, kIdBrushPlaceholderBox, kBrushKindFirstSlot + uint32_t(Kind));
      return P::state.hosted ? 0 : 1;
    case ui::kMsgDestroy:
      P::state = BrushPageState{};
      return 0;
    default:
      return 0;
  }
}

template intptr_t brush_placeholder_page_proc<BRUSH_PATTERN>(ZorWnd, uint32_t, ui::WParam,
                                                             ui::LParam);
template intptr_t brush_placeholder_page_proc<BRUSH_GRADIENT>(ZorWnd, uint32_t, ui::WParam,
                                                              ui::LParam);
template intptr_t brush_placeholder_page_proc<BRUSH_HATCH>(ZorWnd, uint32_t, ui::WParam,
                                                           ui::LParam);

}  // namespace vecdlg
