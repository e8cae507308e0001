// The oracle of the benchmark: converts one JPEG into a PSD by the
// straightforward chain, with none of the shortcuts kelvaro's writer takes
// (pixels copied straight into DevIL's own block, the channel swap and the flip
// done before the save, buffered output). kelvaro with no image steps must
// write exactly these bytes, but for the image resources it adds for a photo
// with a colour profile or a resolution; bench/run compares the two with cmp.
// It is a benchmark tool only, never part of the program.
//
//   plain_chain IN.jpg OUT.psd      exit status 0 when OUT.psd was written
#include <cstdio>
#include <memory>
#include <vector>

#include <FreeImage.h>
#include <IL/il.h>

namespace {

struct BitmapDeleter {
  void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

class DevilImage {
 public:
  DevilImage() { ilGenImages(1, &name_); }
  ~DevilImage() { ilDeleteImages(1, &name_); }
  DevilImage(const DevilImage&) = delete;
  DevilImage& operator=(const DevilImage&) = delete;
  ILuint name() const { return name_; }

 private:
  ILuint name_ = 0;
};

int fail(const char* what) {
  std::fprintf(stderr, "plain_chain: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: plain_chain IN.jpg OUT.psd");
  const char* input = argv[1];
  const char* output = argv[2];

  const Bitmap decoded(FreeImage_Load(FIF_JPEG, input, JPEG_ACCURATE | JPEG_EXIFROTATE));
  if (!decoded) return fail("cannot decode the JPEG");
  const Bitmap image(FreeImage_ConvertTo32Bits(decoded.get()));
  if (!image) return fail("cannot convert to 32 bits");
  const unsigned width = FreeImage_GetWidth(image.get());
  const unsigned height = FreeImage_GetHeight(image.get());
  if (width == 0 || height == 0) return fail("empty picture");

  // Bottom row first, each pixel blue, green, red, alpha.
  const unsigned pitch = width * 4;
  std::vector<BYTE> block(size_t{pitch} * height);
  FreeImage_ConvertToRawBits(block.data(), image.get(), static_cast<int>(pitch), 32,
                             FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, FALSE);

  ilInit();
  ilEnable(IL_FILE_OVERWRITE);
  const DevilImage devil;
  ilBindImage(devil.name());
  // DevIL's default origin, lower left, matches the bottom-up rows.
  if (!ilTexImage(width, height, 1, 4, IL_BGRA, IL_UNSIGNED_BYTE, block.data())) {
    return fail("DevIL refused the pixels");
  }
  if (!ilSave(IL_PSD, output)) return fail("DevIL could not save the PSD");
  return 0;
}
