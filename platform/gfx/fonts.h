// Where the graphics layer's faces come from: the font file and face index that
// best match a family, weight and slant, and the families there are. Linux asks
// fontconfig with the layer's own configuration (fonts_fontconfig.cpp); Windows
// reads the same configuration's folders and aliases itself and scans the faces
// there with FreeType (fonts_freetype.cpp), so both pick the same files.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

namespace gfx::detail {

class FontCatalogue {
 public:
  virtual ~FontCatalogue() = default;
  // Reads the configuration, with `ft` (null if FreeType could not start) to
  // read faces with; when it cannot be read the system's own fonts are used,
  // with a message on stderr. Allocates nothing through operator new.
  virtual void open(FT_Library ft) = 0;
  // The file and face index of the best match for `family` (UTF-8), an OpenType
  // weight (100-900) and the slant; false when nothing matches.
  virtual bool match(const std::string& family, int weight, bool italic, std::string* path,
                     int* index) = 0;
  // Every family name there is, UTF-8, in no particular order.
  virtual std::vector<std::string> families() = 0;
};

// The catalogue of the configuration at `path`, not yet open.
std::unique_ptr<FontCatalogue> make_font_catalogue(const std::string& path);

// The configuration found beside the module of the graphics layer (the shared
// library or the program it is linked into): `beside` is relative to that
// module's folder. "" when `beside` is "" or no readable file is there.
std::string font_configuration_beside_module(const char* beside);

}  // namespace gfx::detail
