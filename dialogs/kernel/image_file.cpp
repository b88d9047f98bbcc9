// load_image_file: the records exchanged with the file dialog library, kept
// between calls, and the release of everything the dialog hands back.
#include "kernel/image_file.h"

#include <zor/fd.h>
#include <zor/ik.h>
#include <zor/ui.h>

#include <cstdlib>
#include <cstring>

#include "frame/frame.h"

namespace vecdlg {
namespace {

constexpr uint32_t kNameCapacity = 260;
constexpr uint32_t kLoadOptions = 0x00200360;

// What stays from one call to the next (module-level, one dialog at a time).
struct Remembered {
  OpenImageRecord open;
  LoadedImagesRecord loaded;
  char16_t name[kNameCapacity];    // the name chosen last, offered again
  char16_t second[kNameCapacity];  // handed to the dialog, never written by it
  uint32_t filterIndex;            // 0 at first: the dialog's first type
  uint32_t showPreview;            // 1 at first: the dialog previews the selection
};

const char16_t kEmpty[1] = {0};

Remembered fresh() {
  Remembered r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  r.showPreview = 1;
  return r;
}

Remembered g_memory = fresh();

uint32_t length_of(const char16_t* text, uint32_t capacity) {
  uint32_t n = 0;
  while (n < capacity && text[n] != 0) ++n;
  return n;
}

// A bitmap record the dialog handed back: its image, then its block.
void release_bitmap(BitmapHandle* bitmap) {
  if (!bitmap) return;
  if (bitmap->flags & IK_BITMAP_HAS_IMAGE) ik_free_bitmap(bitmap);
  std::free(bitmap);
}

// Releases every entry the dialog handed back and the array, and clears the
// record's answer, when the owner goes (on every path out of load_image_file).
class LoadedImages {
 public:
  explicit LoadedImages(LoadedImagesRecord& record) : record_(record) {}
  ~LoadedImages() {
    LoadedImageEntry* entries = record_.entries;
    for (uint32_t i = 0; entries && i < record_.count; ++i) {
      LoadedImageEntry& e = entries[i];
      // The entry is packed: its addresses are copied out before use.
      BitmapHandle* image = e.image;
      BitmapHandle* alpha = e.alpha;
      char16_t* description = e.description;
      char16_t* comment = e.comment;
      release_bitmap(image);
      release_bitmap(alpha);
      std::free(description);
      std::free(comment);
    }
    std::free(entries);
    record_.entries = nullptr;
    record_.count = 0;
  }
  LoadedImages(const LoadedImages&) = delete;
  LoadedImages& operator=(const LoadedImages&) = delete;

 private:
  LoadedImagesRecord& record_;
};

void prepare(Remembered& m, ZorWnd owner) {
  std::memset(static_cast<void*>(&m.loaded), 0, sizeof m.loaded);
  m.loaded.size = sizeof(LoadedImagesRecord);
  m.loaded.showPreview = m.showPreview;
  m.loaded.options = kLoadOptions;

  std::memset(static_cast<void*>(&m.open), 0, sizeof m.open);
  m.open.size = sizeof(OpenImageRecord);
  m.open.owner = owner;
  m.open.filter = kEmpty;
  m.open.filterIndex = m.filterIndex;
  m.open.fileName = m.name;
  m.open.fileNameCapacity = kNameCapacity;
  m.open.fileTitle = m.second;
  m.open.fileTitleCapacity = length_of(m.second, kNameCapacity);
  m.open.title = u"Open a File";
}

}  // namespace

int32_t load_image_file(ZorWnd owner, BitmapHandle* destination, uint32_t recordSize) {
  // A record the copy would refuse is refused before the person chooses a file.
  if (!destination || recordSize != sizeof(BitmapHandle)) return RC_INVALID_PARAMETER;
  Remembered& m = g_memory;
  prepare(m, owner);
  LoadedImages returned(m.loaded);
  const int32_t answer = fd_open_image(owner, &m.open, &m.loaded);
  if (answer != FD_LOADED) return answer;
  m.showPreview = m.loaded.showPreview;
  m.filterIndex = m.open.filterIndex;

  BitmapHandle* image = nullptr;
  if (m.loaded.entries && m.loaded.count > 0) image = m.loaded.entries[0].image;
  if (!image) return FD_ERR_FORMAT;  // "loaded" with no image: as a file that did not decode
  // The copy replaces the destination's image only once it exists, so a failed
  // copy leaves the image it held.
  return ik_copy_bitmap(destination, image, recordSize);
}

void forget_image_file() {
  g_memory = fresh();
}

}  // namespace vecdlg
