// Fonts and text: installed font files found by family name, font handles
// over SDL_ttf (anti-aliased), and a per-handle cache of rendered strings so a
// screen of unchanged text costs only its blits.
#include <SDL_ttf.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/font_names.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Faces tried when no font file is installed: Japanese-capable ones first.
const char* const kSystemFonts[] = {
    "/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf",
    "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-mincho.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
// Both limits hold for one handle's cache, and Evict drops old entries when either one is passed.
constexpr size_t kCacheEntries = 2048;
constexpr size_t kCacheBytes = 8u << 20;  // per font handle
constexpr int kMaxFormatted = 64 * 1024;

// `host` and `index` are what TTF_OpenFontIndex needs to open the face again. The family names are
// kept in Shift-JIS because FindFace compares them byte for byte with the name the caller passes.
struct Face {
  std::string host;                   // file on disk
  int index = 0;                      // face in a collection
  std::vector<std::string> families;  // Shift-JIS
};

struct InstalledFile {
  std::string host;
  std::vector<Face> faces;
};

// One measured (and, once drawn, rendered) string.
struct Entry {
  // Also the key in Font::index, so it must not change while the entry is in the cache: Evict
  // finds the index record by it.
  std::string text;  // Shift-JIS, the key
  int width = 0;
  // Set on the first drawing attempt, even a failed one, so a string that cannot be rendered is
  // not tried again every frame.
  bool rendered = false;
  std::vector<uint8_t> mask;  // coverage, maskW x maskH
  int maskW = 0, maskH = 0;
};

// `index` holds iterators into `lru`. That works because list iterators survive splices and the
// removal of other nodes; a vector here would break the lookups.
struct Font {
  TTF_Font* ttf = nullptr;  // nullptr: no face anywhere, draws nothing
  std::list<Entry> lru;     // most recent first
  std::unordered_map<std::string, std::list<Entry>::iterator> index;
  // Sum of text and mask sizes over `lru`: Lookup adds the text, Render the mask, and Evict takes
  // both off again.
  size_t bytes = 0;
  ~Font() {
    // Once SDL_ttf has been shut down a face can no longer be closed, hence the check.
    if (ttf != nullptr && TTF_WasInit()) TTF_CloseFont(ttf);
  }
};

struct Registry {
  std::vector<InstalledFile> files;
  std::string defaultFamily;
  // Unset means the system folders are searched; a list that is set but empty means there is no
  // fallback at all.
  std::optional<std::vector<std::string>> fallback;  // set by tests
  std::map<int, std::unique_ptr<Font>> fonts;
  int next = 1;
  ~Registry() {
    // Members are destroyed only after this body has run, so the fonts are dropped by hand while
    // SDL_ttf is still up and can close their faces.
    fonts.clear();
    if (TTF_WasInit()) TTF_Quit();
  }
};

Registry& Reg() {
  static Registry reg;
  return reg;
}

// TTF_Init counts its calls, so it is made only when the library is down; repeated calls here then
// leave just one init for the TTF_Quit in ~Registry.
bool EnsureTtf() {
  return TTF_WasInit() || TTF_Init() == 0;
}

bool ReadWhole(const std::string& host, std::string* out) {
  FILE* f = fopen(host.c_str(), "rb");
  if (f == nullptr) return false;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  fclose(f);
  return !out->empty();
}

// The extension is compared ignoring case, so "A.TTF" counts as well.
bool IsFontName(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot);
  for (char& c : ext) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// The first font file (by sorted path) under `dir`, a few levels deep.
std::string FirstFontUnder(const std::string& dir, int depth) {
  // Sorting makes the result independent of the order readdir gives. Skipping names that start
  // with a dot also drops "." and "..", and `depth` bounds the descent even where links form a
  // loop: 0 looks at this folder's files only.
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return "";
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string path = dir + "/" + name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) continue;
    if (S_ISREG(st.st_mode) && IsFontName(name)) return path;
    if (S_ISDIR(st.st_mode) && depth > 0) {
      std::string found = FirstFontUnder(path, depth - 1);
      if (!found.empty()) return found;
    }
  }
  return "";
}

// A list set through SetFallbackFonts is checked afresh on each call. The system search runs once
// and its result is kept, even an empty one, so a font added to the system later is not noticed by
// this run.
std::string SystemFallback() {
  Registry& reg = Reg();
  if (reg.fallback) {
    for (const std::string& p : *reg.fallback)
      if (access(p.c_str(), R_OK) == 0) return p;
    return "";
  }
  static const std::string found = [] {
    for (const char* p : kSystemFonts)
      if (access(p, R_OK) == 0) return std::string(p);
    return FirstFontUnder("/usr/share/fonts", 4);
  }();
  return found;
}

// The face for `family`: an installed one of that name, else the default
// face, else the first installed font, else a system font.
std::pair<std::string, int> FindFace(const std::string& family) {
  Registry& reg = Reg();
  for (const std::string& want : {family, reg.defaultFamily}) {
    if (want.empty()) continue;
    for (const InstalledFile& file : reg.files)
      for (const Face& face : file.faces)
        if (std::find(face.families.begin(), face.families.end(), want) != face.families.end())
          return {face.host, face.index};
  }
  // InstallFont registers no file without faces, so the first file can stand in for an unknown
  // family.
  if (!reg.files.empty() && !reg.files.front().faces.empty())
    return {reg.files.front().faces.front().host, reg.files.front().faces.front().index};
  return {SystemFallback(), 0};
}

// The pointer stays owned by the registry and is good until DeleteFont erases the handle.
Font* FindFont(int font) {
  auto it = Reg().fonts.find(font);
  return it == Reg().fonts.end() ? nullptr : it->second.get();
}

void Evict(Font& f) {
  // The front entry is kept whatever its size: it is the one the caller is about to use, so even a
  // single mask above the byte limit can still be drawn.
  while (f.lru.size() > 1 && (f.lru.size() > kCacheEntries || f.bytes > kCacheBytes)) {
    Entry& old = f.lru.back();
    f.bytes -= old.mask.size() + old.text.size();
    // The index goes first, since `old` lives in the list node that pop_back destroys.
    f.index.erase(old.text);
    f.lru.pop_back();
  }
}

// Returns the entry for `text` at the front of the list, measured but perhaps not rendered.
// `f.ttf` must not be null; a later Lookup on the same font may evict the entry, so the pointer is
// for immediate use.
Entry* Lookup(Font& f, const std::string& text) {
  auto it = f.index.find(text);
  if (it != f.index.end()) {
    // Splicing moves the node without copying it, so the iterator stored in the index stays right.
    f.lru.splice(f.lru.begin(), f.lru, it->second);
    return &f.lru.front();
  }
  Entry e;
  e.text = text;
  int h = 0;
  if (TTF_SizeUTF8(f.ttf, SjisToUtf8(text).c_str(), &e.width, &h) != 0) e.width = 0;
  f.lru.push_front(std::move(e));
  f.index[text] = f.lru.begin();
  f.bytes += text.size();
  Evict(f);
  return &f.lru.front();
}

// Call it once per entry: a second successful run would add the mask to `f.bytes` again. On
// failure the mask stays empty and the byte count unchanged.
void Render(Font& f, Entry& e) {
  e.rendered = true;
  // White is used because only the alpha is kept; the colour comes in at the blit, so one mask
  // serves every colour.
  SDL_Surface* s = TTF_RenderUTF8_Blended(f.ttf, SjisToUtf8(e.text).c_str(), {255, 255, 255, 255});
  if (s == nullptr) return;
  // The fixed format puts alpha in the top byte of each pixel, which the shift by 24 below relies
  // on.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (argb == nullptr) return;
  e.maskW = argb->w;
  e.maskH = argb->h;
  e.mask.resize(static_cast<size_t>(e.maskW) * e.maskH);
  SDL_LockSurface(argb);
  for (int y = 0; y < e.maskH; ++y) {
    // Rows are found by the pitch, in bytes, as a surface row may be longer than its pixels; the
    // mask itself is packed.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < e.maskW; ++x) e.mask[static_cast<size_t>(y) * e.maskW + x] = row[x] >> 24;
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  f.bytes += e.mask.size();
}

std::string Format(const char* format, va_list args) {
  if (format == nullptr) return "";
  char small[512];
  va_list copy;
  va_copy(copy, args);
  // This pass uses up `copy`, leaving `args` for a second one. A result of 511 bytes still fits
  // with its terminator; 512 needs the larger buffer.
  int n = vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return "";
  if (n < static_cast<int>(sizeof small)) return std::string(small, n);
  // Room for the text, cut at kMaxFormatted bytes, plus the terminator that vsnprintf writes and
  // the resize below removes.
  std::string big(static_cast<size_t>(std::min(n, kMaxFormatted)) + 1, '\0');
  vsnprintf(big.data(), big.size(), format, args);
  big.resize(big.size() - 1);
  return big;
}

}  // namespace

// Returns the number of usable faces, 0 on failure. A path already installed gives its earlier
// count without being read again.
int InstallFont(const char* path) {
  if (path == nullptr || !EnsureTtf()) return 0;
  std::string host = ResolvePath(path);
  for (const InstalledFile& file : Reg().files)
    if (file.host == host) return static_cast<int>(file.faces.size());
  TTF_Font* probe = TTF_OpenFontIndex(host.c_str(), 12, 0);
  if (probe == nullptr) return 0;
  long faces = std::clamp(TTF_FontFaces(probe), 1L, 64L);
  TTF_CloseFont(probe);
  std::string data;
  if (!ReadWhole(host, &data)) return 0;
  InstalledFile file{host, {}};
  for (int i = 0; i < faces; ++i) {
    TTF_Font* face = TTF_OpenFontIndex(host.c_str(), 12, i);
    // A face that won't open is skipped, so a face's place in `faces` can differ from its `index`
    // in the file.
    if (face == nullptr) continue;
    Face info{host, i, {}};
    for (const std::string& name : detail::FontFamilyNames(data, i))
      info.families.push_back(Utf8ToSjis(name));
    // The library's own name is added too, so a face can be found even when its name table yielded
    // nothing.
    if (const char* own = TTF_FontFaceFamilyName(face)) {
      std::string sjis = Utf8ToSjis(own);
      if (std::find(info.families.begin(), info.families.end(), sjis) == info.families.end())
        info.families.push_back(sjis);
    }
    TTF_CloseFont(face);
    file.faces.push_back(std::move(info));
  }
  if (file.faces.empty()) return 0;
  Reg().files.push_back(std::move(file));
  return static_cast<int>(Reg().files.back().faces.size());
}

bool RemoveFont(const char* path) {
  if (path == nullptr) return false;
  std::string host = ResolvePath(path);
  auto& files = Reg().files;
  auto it = std::find_if(files.begin(), files.end(),
                         [&](const InstalledFile& f) { return f.host == host; });
  if (it == files.end()) return false;
  files.erase(it);  // fonts made from it keep their own open file
  return true;
}

// Only later CreateFont calls see the change; existing handles keep their face.
void SetDefaultFontFace(const char* family) {
  Reg().defaultFamily = family ? family : "";
}

std::vector<std::string> InstalledFamilies() {
  std::vector<std::string> out;
  for (const InstalledFile& file : Reg().files)
    for (const Face& face : file.faces)
      for (const std::string& name : face.families)
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  return out;
}

// `thickness` is accepted for the callers' sake; each face has one weight.
int CreateFont(const char* family, int size, int /*thickness*/) {
  if (size <= 0 || size > 1024) return -1;
  auto font = std::make_unique<Font>();
  if (EnsureTtf()) {
    auto [host, index] = FindFace(family != nullptr ? family : "");
    if (!host.empty()) font->ttf = TTF_OpenFontIndex(host.c_str(), size, index);
    // Full hinting snaps a Mincho face's hairline horizontals away at 12-14 px (中 turns into
    // 巾); light hinting keeps them.
    if (font->ttf != nullptr) TTF_SetFontHinting(font->ttf, TTF_HINTING_LIGHT);
  }
  // Numbers count upwards and are not taken back on deletion, so a stale handle doesn't start to
  // name a newer font.
  int handle = Reg().next++;
  Reg().fonts[handle] = std::move(font);
  return handle;
}

void DeleteFont(int font) {
  Reg().fonts.erase(font);
}

void DrawText(int x, int y, const char* text, Color color, int font) {
  Font* f = FindFont(font);
  if (f == nullptr || f->ttf == nullptr || text == nullptr || text[0] == '\0') return;
  Entry* e = Lookup(*f, text);
  if (!e->rendered) {
    // The mask adds bytes that Lookup's eviction could not know of, so the limits are applied
    // again. Lookup left this entry at the front, where Evict spares it.
    Render(*f, *e);
    Evict(*f);
    e = &f->lru.front();
  }
  if (e->mask.empty()) return;
  detail::BlitCoverage(e->mask.data(), e->maskW, e->maskW, e->maskH, x, y, color);
}

// Measuring doesn't render, but it leaves a cache entry that a later DrawText of the same string
// reuses.
int TextWidth(const char* text, int font) {
  Font* f = FindFont(font);
  if (f == nullptr || f->ttf == nullptr || text == nullptr || text[0] == '\0') return 0;
  return Lookup(*f, text)->width;
}

void DrawFormatText(int x, int y, Color color, int font, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // A null format or a formatting error gives an empty string, which DrawText ignores.
  std::string text = Format(format, args);
  va_end(args);
  DrawText(x, y, text.c_str(), color, font);
}

int FormatTextWidth(int font, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  return TextWidth(text.c_str(), font);
}

namespace detail {

void SetFallbackFonts(const std::vector<std::string>& hostPaths) {
  // Fonts already created are not affected, as the fallback is consulted only in CreateFont.
  Reg().fallback = hostPaths;
}

int FontLineHeight(int font) {
  Font* f = FindFont(font);
  return f == nullptr || f->ttf == nullptr ? 0 : TTF_FontHeight(f->ttf);
}

}  // namespace detail
}  // namespace platform
