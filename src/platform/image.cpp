// Images: the handle table, PNG (libpng) and JPEG (libjpeg) loading, images
// and screens made in memory, sub-images that are views into their parent,
// and writing the client area as PNG.
#include <cstddef>
#include <cstdio>
// jpeglib needs size_t and FILE first.
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/internal.h"

namespace platform {
namespace {

// One entry of the handle table. For a whole image, view and root point at the same surface; for a
// sub-image, view is a separate SDL struct whose pixels lie inside root. DeleteImage tells the two
// apart by comparing these pointers, so any new way of making images must keep that relation.
struct Image {
  std::shared_ptr<SDL_Surface> root;  // owns the pixels (shared by sub-images)
  SDL_Surface* view = nullptr;        // this image's rectangle of root
  bool screen = false;
};

std::unordered_map<int, Image> images;
// Handles count up from 1 and are not given out again after a delete, so an old handle finds
// nothing instead of another image.
int nextHandle = 1;
constexpr int kMaxSide = 16384;
// Pictures from files are held to what the game can show: no side beyond the
// largest window it keeps, no more pixels than an 8K screen, and all of them
// together within a budget, checked from the file's header before decoding.
constexpr uint32_t kMaxPictureSide = 8192;
constexpr uint64_t kMaxPicturePixels = uint64_t{7680} * 4320;
uint64_t pictureBudget = uint64_t{1} << 30;
uint64_t picturesHeld = 0;  // bytes of the pictures loaded from files

std::shared_ptr<SDL_Surface> Own(SDL_Surface* surface) {
  return std::shared_ptr<SDL_Surface>(surface, SDL_FreeSurface);
}

// A loaded picture gives its bytes back to the budget when its last image goes.
std::shared_ptr<SDL_Surface> OwnPicture(SDL_Surface* surface) {
  // The charge is the real surface size, fixed here and captured by the deleter, so exactly the
  // amount added is later subtracted. Sub-images share this root: they add nothing themselves, but
  // keep the charge alive after the parent's handle is gone.
  const uint64_t bytes = uint64_t(surface->pitch) * uint64_t(surface->h);
  picturesHeld += bytes;
  return std::shared_ptr<SDL_Surface>(surface, [bytes](SDL_Surface* s) {
    picturesHeld -= bytes;
    SDL_FreeSurface(s);
  });
}

// Says whether a picture of this size may be decoded, with a message on stderr when it is too
// large. It only checks; the bytes are counted later, in OwnPicture.
bool PictureFits(uint64_t width, uint64_t height, const char* path) {
  if (width == 0 || height == 0) return false;
  const char* why = nullptr;
  // The sides are tested before the product. 7680 x 4320 is exactly at the pixel limit of
  // 33,177,600 and passes, while 8192 x 4320 has 35,389,440 pixels and is refused although both
  // sides are allowed.
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
    why = "larger than the game can show";
  } else if (picturesHeld + width * height * 4 > pictureBudget) {
    why = "beyond the memory kept for pictures";
  }
  if (why == nullptr) return true;
  std::fprintf(stderr, "picture too large (%llu x %llu, %s): %s\n",
               static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), why,
               path);
  return false;
}

int Store(Image image) {
  // The largest int is never handed out, which keeps the increment below from overflowing.
  if (nextHandle == INT32_MAX) return -1;
  int handle = nextHandle++;
  images.emplace(handle, std::move(image));
  detail::NoteImagesChanged();
  return handle;
}

// Takes ownership of the surface at once: if Store fails, the last shared_ptr goes and the surface
// is freed with it.
int StoreSurface(SDL_Surface* surface, bool screen) {
  if (!surface) return -1;
  auto root = Own(surface);
  return Store(Image{root, surface, screen});
}

// Appends the file to bytes in 64 KiB steps and stops once more than 1 GiB has been read. A file
// that cannot be opened or yields no bytes counts as a failure.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) {
  FILE* file = OpenFile(path, "rb");
  if (!file) return false;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes->insert(bytes->end(), chunk, chunk + n);
    if (bytes->size() > (size_t{1} << 30)) break;
  }
  std::fclose(file);
  return !bytes->empty();
}

SDL_Surface* DecodePng(const std::vector<uint8_t>& bytes, const char* path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  // This reads only the header, so the size is known before any memory for pixels is taken.
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return nullptr;
  if (!PictureFits(png.width, png.height, path)) {
    png_image_free(&png);
    return nullptr;
  }
  png.format = PNG_FORMAT_BGRA;  // ARGB8888 in memory on little-endian
  SDL_Surface* surface =
      detail::NewSurface(static_cast<int>(png.width), static_cast<int>(png.height));
  if (!surface) {
    png_image_free(&png);
    return nullptr;
  }
  // The stride counts components, which are one byte each in this format, so the surface's pitch
  // can be passed as it is. No background colour is needed because the alpha channel is kept.
  if (!png_image_finish_read(&png, nullptr, surface->pixels, surface->pitch, nullptr)) {
    png_image_free(&png);
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

struct JpegError {
  // Must stay the first member: the callbacks get a pointer to mgr and cast it back to the whole
  // JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  bool damaged = false;  // a warning: libjpeg would fill the rest with grey
};

// libjpeg requires that error_exit does not return, so this jumps back to the setjmp in
// DecodeJpeg. DecodeJpeg also calls it for its own failures, to share one cleanup path.
void JpegFail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void JpegWarn(j_common_ptr info, int level) {
  // Negative levels are warnings about corrupt data; the others are trace messages and are
  // dropped.
  if (level < 0) reinterpret_cast<JpegError*>(info->err)->damaged = true;
}

SDL_Surface* DecodeJpeg(const std::vector<uint8_t>& bytes, const char* path) {
  jpeg_decompress_struct info;
  JpegError error;
  // jpeg_std_error fills in the default callbacks, so the two replacements must come after it. All
  // of this precedes jpeg_create_decompress, which can already report an error.
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = JpegFail;
  error.mgr.emit_message = JpegWarn;
  // volatile: kept across the longjmp of a damaged file.
  SDL_Surface* volatile surface = nullptr;
  // On the heap and deleted by hand on both ways out, because a longjmp does not unwind the stack
  // as an exception would.
  std::vector<uint8_t>* volatile row = new std::vector<uint8_t>();
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    if (surface) SDL_FreeSurface(surface);
    delete row;
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (!PictureFits(info.image_width, info.image_height, path)) {
    JpegFail(reinterpret_cast<j_common_ptr>(&info));
  }
  // Set after the header is read, since jpeg_read_header chooses the default output colour space.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_width == 0 || info.output_width > kMaxSide || info.output_height > kMaxSide ||
      info.output_components != 3) {
    JpegFail(reinterpret_cast<j_common_ptr>(&info));
  }
  surface =
      detail::NewSurface(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  if (!surface) JpegFail(reinterpret_cast<j_common_ptr>(&info));
  row->resize(info.output_width * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row->data()};
    // Taken before the read, which advances output_scanline.
    int y = static_cast<int>(info.output_scanline);
    jpeg_read_scanlines(&info, rows, 1);
    auto* d =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
    const uint8_t* s = row->data();
    for (unsigned x = 0; x < info.output_width; ++x, s += 3) {
      // Packs R, G, B into an opaque ARGB pixel: 10, 20, 30 becomes 0xFF0A141E.
      d[x] = 0xFF000000u | (uint32_t{s[0]} << 16) | (uint32_t{s[1]} << 8) | s[2];
    }
  }
  jpeg_finish_decompress(&info);
  // Tested only after the last row, because a warning can come at any point of the decoding. A
  // damaged picture is refused whole.
  if (error.damaged) JpegFail(reinterpret_cast<j_common_ptr>(&info));
  jpeg_destroy_decompress(&info);
  delete row;
  return surface;
}

// The pointer stays good while other images are added, but not once this image is deleted.
Image* Find(int handle) {
  auto it = images.find(handle);
  return it == images.end() ? nullptr : &it->second;
}

}  // namespace

// The format is chosen by the file's first bytes, not by its extension. Every failure, including
// an unknown format, gives -1.
int LoadImage(const char* path) {
  if (!path) return -1;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes)) return -1;
  static const uint8_t kPngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  SDL_Surface* surface = nullptr;
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngMagic, 8) == 0) {
    surface = DecodePng(bytes, path);
  } else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    surface = DecodeJpeg(bytes, path);
  }
  if (!surface) return -1;
  return Store(Image{OwnPicture(surface), surface, false});
}

int MakeImage(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return -1;
  SDL_Surface* surface = detail::NewSurface(width, height);
  // NewSurface gives transparent pixels; a made image starts as opaque black.
  if (surface) SDL_FillRect(surface, nullptr, 0xFF000000u);
  return StoreSurface(surface, false);
}

int MakeScreen(int width, int height) {
  int handle = MakeImage(width, height);
  if (handle > 0) images[handle].screen = true;
  return handle;
}

// Makes a handle for a rectangle of another image without copying: drawing into either shows in
// both. The source may itself be a sub-image, and may be deleted first, since root is shared.
int SubImage(int x, int y, int width, int height, int source) {
  Image* parent = Find(source);
  if (!parent || width <= 0 || height <= 0 || x < 0 || y < 0) return -1;
  SDL_Surface* p = parent->view;
  // Written as a subtraction because x + width could overflow for large arguments.
  if (x > p->w - width || y > p->h - height) return -1;
  // With a pitch of 400, the pixel at x 10, y 2 starts 2 * 400 + 10 * 4 = 840 bytes in. The view
  // keeps the parent's pitch so that each row steps over the parent's full width.
  uint8_t* pixels = static_cast<uint8_t*>(p->pixels) + y * p->pitch + x * 4;
  SDL_Surface* view =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, p->pitch, detail::kPixelFormat);
  if (!view) return -1;
  // The view's own struct is freed with the handle; the pixels stay with root.
  Image image{parent->root, view, false};
  int handle = Store(image);
  // Image does not free its view by itself, so a view that got no handle is freed here.
  if (handle < 0) SDL_FreeSurface(view);
  return handle;
}

bool GetImageSize(int image, int* width, int* height) {
  Image* found = Find(image);
  if (!found) return false;
  if (width) *width = found->view->w;
  if (height) *height = found->view->h;
  return true;
}

void DeleteImage(int image) {
  auto it = images.find(image);
  if (it == images.end()) return;
  // Only a sub-image's own struct is freed here. A whole image's view is root's surface, which the
  // shared_ptr frees when the last image using it goes.
  if (it->second.view != it->second.root.get()) SDL_FreeSurface(it->second.view);
  images.erase(it);
  detail::NoteImagesChanged();
  if (GetDrawTarget() == image) SetDrawTarget(kBackBuffer);
}

void DeleteAllImages() {
  while (!images.empty()) DeleteImage(images.begin()->first);
}

bool SavePng(const char* path) {
  return path != nullptr && detail::SavePngHost(ResolvePath(path));
}

namespace detail {

bool SavePngHost(const std::string& hostPath) {
  // This accessor carries out a held clear first, so the picture shows the cleared pixels.
  SDL_Surface* back = BackBufferSurface();
  if (!back) return false;
  int cw = 0, ch = 0;
  GetClientSize(&cw, &ch);
  int w = std::min(cw, back->w), h = std::min(ch, back->h);
  if (w <= 0 || h <= 0) return false;
  // Opaque RGB rows of the client area.
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    auto* s =
        reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(back->pixels) + y * back->pitch);
    uint8_t* d = rgb.data() + static_cast<size_t>(y) * w * 3;
    for (int x = 0; x < w; ++x, d += 3) {
      // The alpha byte is dropped: 0xFF0A141E is written as 10, 20, 30.
      d[0] = static_cast<uint8_t>(s[x] >> 16), d[1] = static_cast<uint8_t>(s[x] >> 8);
      d[2] = static_cast<uint8_t>(s[x]);
    }
  }
  // Through a temporary beside it, so an interrupted run never leaves half a picture.
  const std::string temporary = hostPath + ".part";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(w), png.height = static_cast<png_uint_32>(h);
  png.format = PNG_FORMAT_RGB;
  bool ok = png_image_write_to_stdio(&png, file, 0, rgb.data(), w * 3, nullptr) != 0;
  // fclose stands first so that the file is closed even after a failed write; its own result
  // counts because buffered bytes may only reach the disk here.
  ok = std::fclose(file) == 0 && ok;
  ok = ok && std::rename(temporary.c_str(), hostPath.c_str()) == 0;
  if (!ok) std::remove(temporary.c_str());
  return ok;
}

// Lowering the budget below what is held frees nothing; it only makes further loads fail.
void SetPictureBudget(uint64_t bytes) {
  pictureBudget = bytes;
}

uint64_t PicturesHeld() {
  return picturesHeld;
}

SDL_Surface* NewSurface(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPixelFormat);
}

SDL_Surface* ImageSurface(int image) {
  Image* found = Find(image);
  return found ? found->view : nullptr;
}

bool IsScreen(int image) {
  Image* found = Find(image);
  return found && found->screen;
}

}  // namespace detail
}  // namespace platform
