// Faces matched by fontconfig through the layer's own configuration.
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdio>

#include "fonts.h"

namespace gfx::detail {
namespace {

// Owns a fontconfig pattern.
struct FcPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using FcPatternOwner = std::unique_ptr<FcPattern, FcPatternDeleter>;

// open has to run before the other two methods. Until then, or if the fallback fails as well,
// config_ is null, match returns false and families returns an empty list.
class FontconfigCatalogue : public FontCatalogue {
 public:
  explicit FontconfigCatalogue(const std::string& path) : path_(path) {}

  void open(FT_Library) override {
    FcConfig* c = FcConfigCreate();
    // The new configuration is kept only if it both parses and builds its font list; otherwise it
    // is destroyed here. An empty path goes straight to the system's fonts.
    if (c && !path_.empty() &&
        FcConfigParseAndLoad(c, reinterpret_cast<const FcChar8*>(path_.c_str()), FcTrue) &&
        FcConfigBuildFonts(c)) {
      config_ = c;
    } else {
      if (c) FcConfigDestroy(c);
      std::fprintf(stderr, "gfx: cannot load the font configuration '%s'; using the system's\n",
                   path_.c_str());
      config_ = FcInitLoadConfigAndFonts();
    }
  }

  bool match(const std::string& family, int weight, bool italic, std::string* path,
             int* index) override {
    if (!config_) return false;
    // Both patterns are owned, so a failure while the match is read frees them.
    const FcPatternOwner pat(FcPatternCreate());
    if (!pat) return false;
    FcPatternAddString(pat.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Fontconfig has its own weight scale, so the OpenType value is converted: 400 becomes 80.
    FcPatternAddInteger(pat.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pat.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The configuration's rules and then the defaults must be applied before FcFontMatch, which
    // expects a completed pattern.
    FcConfigSubstitute(config_, pat.get(), FcMatchPattern);
    FcDefaultSubstitute(pat.get());
    FcResult res;
    const FcPatternOwner match(FcFontMatch(config_, pat.get(), &res));
    if (!match) return false;
    FcChar8* file = nullptr;
    // The string belongs to the matched pattern, so it is copied before that pattern is freed on
    // return.
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch && file)
      *path = reinterpret_cast<const char*>(file);
    *index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, index);
    return true;
  }

  std::vector<std::string> families() override {
    std::vector<std::string> out;
    if (!config_) return out;
    FcFontSet* set = FcConfigGetFonts(config_, FcSetSystem);
    if (!set) return out;
    // One name is added per font, so a family with several styles appears several times.
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* fam = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch && fam)
        out.emplace_back(reinterpret_cast<const char*>(fam));
    }
    return out;
  }

 private:
  std::string path_;
  FcConfig* config_ = nullptr;  // kept for the life of the process
};

}  // namespace

std::unique_ptr<FontCatalogue> make_font_catalogue(const std::string& path) {
  return std::make_unique<FontconfigCatalogue>(path);
}

std::string font_configuration_beside_module(const char* beside) {
  Dl_info info{};
  // The function's own address tells dladdr which module holds it.
  if (!beside[0] || !dladdr(reinterpret_cast<void*>(&font_configuration_beside_module), &info) ||
      !info.dli_fname)
    return "";
  const std::string library = info.dli_fname;
  const size_t slash = library.rfind('/');
  // For a module at /opt/app/libgfx.so and "fonts.conf" this gives /opt/app/fonts.conf. A module
  // name without a slash leaves `beside` relative to the working directory.
  std::string path =
      (slash == std::string::npos ? std::string() : library.substr(0, slash + 1)) + beside;
  return ::access(path.c_str(), R_OK) == 0 ? path : "";
}

}  // namespace gfx::detail
