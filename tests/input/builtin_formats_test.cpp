// WebP and JPEG XL built into the program (this test links the input part
// so built) against the same formats read by their modules: through the
// table of formats and the decoders' own process, a built-in decoder gives
// what its module gives for each picture, refusal and damage included, and
// runs under the same walls. The modules are opened here from the build
// tree and called in this process; none sits beside this program, so a
// built-in format that still looked for its module would fail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <jxl/encode_cxx.h>
#include <webp/encode.h>

#include "formats/format_table.h"
#include "module_decode.h"
#include "picture_module.h"
#include "sandboxed_decode.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A picture whose every pixel differs from its neighbours in each channel,
// so that a lossy codec keeps work to do and any mix-up of rows, channels
// or premultiplied opacity shows.
Bytes TestPixels(int width, int height, bool alpha)
{
    const int channels = alpha ? 4 : 3;
    Bytes pixels(static_cast<std::size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
            p[0] = static_cast<unsigned char>(x * 255 / (width - 1));
            p[1] = static_cast<unsigned char>(y * 255 / (height - 1));
            p[2] = static_cast<unsigned char>((x * 7 + y * 13) % 256);
            if (alpha) p[3] = static_cast<unsigned char>(x < width / 4 ? 0 : (x + y) * 3 % 256);
        }
    return pixels;
}

Bytes Webp(int width, int height, bool alpha, bool lossless)
{
    const Bytes pixels = TestPixels(width, height, alpha);
    std::uint8_t* out = nullptr;
    const int stride = width * (alpha ? 4 : 3);
    std::size_t size = 0;
    if (alpha) size = lossless ? WebPEncodeLosslessRGBA(pixels.data(), width, height, stride, &out)
                               : WebPEncodeRGBA(pixels.data(), width, height, stride, 60, &out);
    else size = lossless ? WebPEncodeLosslessRGB(pixels.data(), width, height, stride, &out)
                         : WebPEncodeRGB(pixels.data(), width, height, stride, 60, &out);
    Bytes file(out, out + size);
    WebPFree(out);
    return file;
}

Bytes Jxl(int width, int height, bool alpha, bool lossless)
{
    const Bytes pixels = TestPixels(width, height, alpha);
    const JxlEncoderPtr encoder = JxlEncoderMake(nullptr);
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = static_cast<std::uint32_t>(width);
    info.ysize = static_cast<std::uint32_t>(height);
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    info.num_extra_channels = alpha ? 1 : 0;
    info.alpha_bits = alpha ? 8 : 0;
    info.uses_original_profile = lossless ? JXL_TRUE : JXL_FALSE;
    if (JxlEncoderSetBasicInfo(encoder.get(), &info) != JXL_ENC_SUCCESS) return {};
    if (alpha) {
        JxlExtraChannelInfo channel;
        JxlEncoderInitExtraChannelInfo(JXL_CHANNEL_ALPHA, &channel);
        channel.bits_per_sample = 8;
        if (JxlEncoderSetExtraChannelInfo(encoder.get(), 0, &channel) != JXL_ENC_SUCCESS) return {};
    }
    JxlColorEncoding colour;
    JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
    if (JxlEncoderSetColorEncoding(encoder.get(), &colour) != JXL_ENC_SUCCESS) return {};
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder.get(), nullptr);
    if (lossless) JxlEncoderSetFrameLossless(settings, JXL_TRUE);
    else JxlEncoderSetFrameDistance(settings, 2.0f);
    const JxlPixelFormat format = {alpha ? 4u : 3u, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    if (JxlEncoderAddImageFrame(settings, &format, pixels.data(), pixels.size()) != JXL_ENC_SUCCESS) return {};
    JxlEncoderCloseInput(encoder.get());
    Bytes file(4096);
    std::size_t used = 0;
    for (;;) {
        std::uint8_t* next = file.data() + used;
        std::size_t left = file.size() - used;
        const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder.get(), &next, &left);
        used = static_cast<std::size_t>(next - file.data());
        if (status == JXL_ENC_SUCCESS) break;
        if (status != JXL_ENC_NEED_MORE_OUTPUT) return {};
        file.resize(file.size() * 2);
    }
    file.resize(used);
    return file;
}

Bytes CutShort(Bytes file)
{
    file.resize(file.size() / 2);
    return file;
}

// The module's decoding function, opened from where the build put it.
MurgleDecodePictureFn ModuleDecoder(const char* path)
{
    void* library = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    return reinterpret_cast<MurgleDecodePictureFn>(::dlsym(library, MURGLE_DECODE_PICTURE_SYMBOL));
}

const char* ModuleOf(const std::string& format)
{
    return format == "WebP" ? MURGLE_WEBP_MODULE : MURGLE_JXL_MODULE;
}

// What the module gives for the file, called in this process, as the
// input part would hand it on.
ModulePicture DecodedByModule(const std::string& format, const Bytes& file, std::uint64_t maxPixels)
{
    const MurgleDecodePictureFn decode = ModuleDecoder(ModuleOf(format));
    ModulePicture result;
    if (!decode) {
        result.error.message = std::string("cannot open ") + ModuleOf(format);
        return result;
    }
    const MurglePictureRequest request = {file.data(), file.size(), maxPixels, 0, 0, 0, 0};
    MurglePicture decoded = {};
    const int status = decode(&request, &decoded);
    if (status == kMurglePictureOk) {
        result.picture = Picture(static_cast<int>(decoded.width), static_cast<int>(decoded.height));
        if (decoded.hasAlpha) result.picture.alpha.resize(result.picture.Pixels());
        for (std::size_t i = 0; i < result.picture.Pixels(); ++i) {
            std::memcpy(&result.picture.rgb[i * 3], decoded.rgba + i * 4, 3);
            if (decoded.hasAlpha) result.picture.alpha[i] = decoded.rgba[i * 4 + 3];
        }
        result.note = decoded.message;
    } else if (status == kMurglePictureTooLarge) {
        result.error = TooLargeError(decoded.width, decoded.height, maxPixels);
    } else {
        result.error = ErrorFromWords(decoded.message);
    }
    std::free(decoded.rgba);
    return result;
}

TEST(BuiltinFormats, RecordsPointAtTheirDecoders)
{
    for (const char* name : {"WebP", "JPEG XL"}) {
        const PictureFormat* format = FormatNamed(name);
        ASSERT_NE(format, nullptr) << name;
        EXPECT_EQ(format->readBy, ReadBy::Module) << name;
        EXPECT_NE(format->decode, nullptr) << name;
        EXPECT_EQ(format->module, nullptr) << name;
    }
    // The formats not named stay with their modules.
    for (const PictureFormat* format : PictureFormats()) {
        const std::string name = format->name;
        if (format->readBy == ReadBy::Module && name != "WebP" && name != "JPEG XL") {
            EXPECT_TRUE(format->module && !format->decode) << name;
        }
    }
}

TEST(BuiltinFormats, DecodeAsTheirModulesDo)
{
    constexpr InputProblem kOk = InputProblem::None, kTooLarge = InputProblem::TooLarge,
                           kDamaged = InputProblem::Damaged;
    const struct {
        const char* what;
        const char* format;
        Bytes file;
        std::uint64_t maxPixels;
        InputProblem outcome;
    } cases[] = {
        {"WebP lossless", "WebP", Webp(61, 37, false, true), 1000000, kOk},
        {"WebP lossy with opacity", "WebP", Webp(61, 37, true, false), 1000000, kOk},
        {"WebP over the limit of pixels", "WebP", Webp(61, 37, false, true), 61 * 37 - 1, kTooLarge},
        {"WebP cut short", "WebP", CutShort(Webp(61, 37, false, false)), 1000000, kDamaged},
        {"WebP header only", "WebP", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'}, 1000000, kDamaged},
        {"JPEG XL lossless", "JPEG XL", Jxl(61, 37, false, true), 1000000, kOk},
        {"JPEG XL lossy with opacity", "JPEG XL", Jxl(61, 37, true, false), 1000000, kOk},
        {"JPEG XL over the limit of pixels", "JPEG XL", Jxl(61, 37, true, true), 61 * 37 - 1, kTooLarge},
        {"JPEG XL cut short", "JPEG XL", CutShort(Jxl(61, 37, false, true)), 1000000, kDamaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.file.size(), 8u) << "the test cannot make its file";
        const PictureFormat& format = *FormatNamed(c.format);
        ASSERT_EQ(RecogniseFormat(c.file.data(), c.file.size(), ReadBy::Module), &format);
        const ModulePicture builtin = DecodeModulePicture(format, c.file.data(), c.file.size(), c.maxPixels, true);
        const ModulePicture module = DecodedByModule(c.format, c.file, c.maxPixels);
        ASSERT_EQ(module.error.what, c.outcome) << module.error.message;
        EXPECT_EQ(builtin.error.what, module.error.what);
        EXPECT_EQ(builtin.error.message, module.error.message);
        EXPECT_EQ(builtin.error.width, module.error.width);
        EXPECT_EQ(builtin.error.height, module.error.height);
        EXPECT_EQ(builtin.note, module.note);
        ASSERT_EQ(builtin.picture.IsOk(), module.picture.IsOk());
        if (!module.picture.IsOk()) continue;
        EXPECT_EQ(builtin.picture.width, module.picture.width);
        EXPECT_EQ(builtin.picture.height, module.picture.height);
        EXPECT_TRUE(builtin.picture.rgb == module.picture.rgb);
        EXPECT_TRUE(builtin.picture.alpha == module.picture.alpha);
    }
}

TEST(BuiltinFormats, DecodeUnderTheDecodersLimits)
{
    // A picture whose pixels alone pass the memory a decoder may take: its
    // module, called here, decodes it; built in, it is refused as any
    // decoder in its own process is.
    const DecoderLimits limits = DefaultDecoderLimits();
    const int side = static_cast<int>(std::sqrt(static_cast<double>(limits.memoryBytes) / 4)) + 64;
    const Bytes pixels(static_cast<std::size_t>(side) * side * 3, 200);
    std::uint8_t* out = nullptr;
    const std::size_t size = WebPEncodeLosslessRGB(pixels.data(), side, side, side * 3, &out);
    const Bytes file(out, out + size);
    WebPFree(out);
    ASSERT_GT(file.size(), 8u) << "the test cannot make its file";
    const std::uint64_t maxPixels = static_cast<std::uint64_t>(side) * side;

    EXPECT_TRUE(DecodedByModule("WebP", file, maxPixels).picture.IsOk());
    const ModulePicture builtin = DecodeModulePicture(*FormatNamed("WebP"), file.data(), file.size(), maxPixels, true);
    EXPECT_FALSE(builtin.picture.IsOk());
    EXPECT_EQ(builtin.error.message, OverMemoryMessage(FormatNamed("WebP")->decoder, limits));
}

}  // namespace

int main(int argc, char** argv)
{
    // Small enough for a picture past it to be made quickly; the pictures
    // above need far less.
    ::setenv("MURGLE_DECODER_MEMORY_MIB", "64", 0);
    // As the programs do, before any thread.
    StartDecoderServer();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
