// The record the pages edit when the caller hands the sheet one of its own: a deep
// copy of it, its blocks (points, commands, section degrees, text, images)
// duplicated with the imaging kernel as the caller's are. A page that hands new
// blocks to its record and frees the old ones then works on the copy, so an OK that
// a later page refuses, followed by Cancel, leaves the caller's record and blocks
// as they were.
//
//   WorkingRecord working;
//   if (const int32_t r = working.begin(entry, caller); r != RC_SUCCESS) return r;
//   ... the pages edit *working.get() ...
//   OK:  working.commit();   // the copy goes into the caller's record
//
// OK puts the copy into the caller's record: a block that is still its duplicate,
// address and bytes, stays the caller's own (the duplicate is freed), a block a
// page replaced is freed in the caller's record as the page freed it in the copy.
// (A page's new block that came back at the duplicate's freed address with the
// same bytes counts as no change: the caller keeps its own, equal block.) Any other end (Cancel,
// the close box, a sheet that fails) frees what the copy holds and leaves the caller's record
// untouched, but for the colours the swatches store at once (the pen's colour, the brush colours of
// the brush's kind): those go into the caller's record the moment they are chosen (mirror), as
// without the copy.
#pragma once

#include <zor/ik.h>
#include <zor/vk.h>

#include <cstddef>
#include <cstdint>

#include "object/kind_table.h"

namespace vecdlg {

class WorkingRecord {
 public:
  WorkingRecord();
  ~WorkingRecord();
  WorkingRecord(const WorkingRecord&) = delete;
  WorkingRecord& operator=(const WorkingRecord&) = delete;

  // Copies `caller`, laid out as `entry`'s kind and checked already. RC_NO_MEMORY
  // when a block cannot be duplicated: nothing is kept then, and the caller's
  // record is untouched.
  int32_t begin(const KindEntry& entry, ObjectRecord* caller);
  ObjectRecord* get() { return &copy_; }
  // The sheet ended with OK: the copy goes into the caller's record.
  void commit();
  // A page stored the `bytes` at `field` of the copy outside apply (a colour chosen
  // on a swatch): they go into the caller's record at once.
  void mirror(const void* field, size_t bytes);

 private:
  // A block address of the record, at `offset`: the caller's, and the duplicate
  // the copy got in its place (null: the copy shares the caller's address, which
  // no page frees or reads, as with an empty list).
  struct Block {
    uint32_t offset = 0;
    void* original = nullptr;
    void* duplicate = nullptr;
  };
  // An image record of the record (the raster's, a pattern brush's), at `offset`.
  struct Image {
    uint32_t offset = 0;
    bool brush = false;        // a pattern brush's: an image only while the kind is pattern
    bool duplicated = false;   // the caller's held an image, and the copy got its own
    BitmapHandle original{};   // the caller's record, as it was
    BitmapHandle duplicate{};  // the copy's, as it was made
  };

  void add_block(uint32_t offset, bool duplicate_it);
  void add_image(uint32_t offset, bool brush);
  int32_t duplicate_all();
  bool image_unchanged(const Image& image) const;
  bool holds_brush_image(const ObjectRecord& record) const;
  void release_copy();

  ObjectRecord copy_;
  ObjectRecord* caller_ = nullptr;  // null: nothing begun, or committed
  const KindEntry* entry_ = nullptr;
  uint32_t size_ = 0;
  Block blocks_[2];
  int block_count_ = 0;
  Image images_[2];
  int image_count_ = 0;
};

}  // namespace vecdlg
