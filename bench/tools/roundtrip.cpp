// SPDX-License-Identifier: GPL-3.0-or-later
// orvane_roundtrip IN.jpg OUT.jpg: the plain libjpeg-turbo round trip that the converter is
// measured against. Decodes the whole picture into blue, green, red rows, then encodes them as
// the converter encodes a page (quality 80, no chroma subsampling), one step after the other,
// with nothing else: no filter, no temporary file, no checks beyond libjpeg's own.

// jpeglib.h uses FILE and size_t without including their headers.
#include <cstdio>
#include <cstdlib>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <cstddef>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvane_roundtrip IN.jpg OUT.jpg\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    jpeg_error_mgr errors{};
    jpeg_decompress_struct decoder{};
    decoder.err = jpeg_std_error(&errors);  // a fatal error ends the process: fine for a tool
    jpeg_create_decompress(&decoder);
    jpeg_stdio_src(&decoder, in);
    jpeg_read_header(&decoder, TRUE);
    decoder.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&decoder);
    const std::size_t width = decoder.output_width;
    const std::size_t height = decoder.output_height;
    const std::size_t rowBytes = 3 * width;
    // Left uninitialised, as any decoder's output buffer would be: the decoder writes it all.
    std::unique_ptr<JSAMPLE[]> rows(new JSAMPLE[rowBytes * height]);
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW row = rows.get() + decoder.output_scanline * rowBytes;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    std::fclose(in);

    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    jpeg_compress_struct encoder{};
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    jpeg_stdio_dest(&encoder, out);
    encoder.image_width = static_cast<JDIMENSION>(width);
    encoder.image_height = static_cast<JDIMENSION>(height);
    encoder.input_components = 3;
    encoder.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&encoder);
    jpeg_set_colorspace(&encoder, JCS_YCbCr);
    for (int c = 0; c < encoder.num_components; ++c) {
        encoder.comp_info[c].h_samp_factor = 1;
        encoder.comp_info[c].v_samp_factor = 1;
    }
    jpeg_set_quality(&encoder, 80, TRUE);
    jpeg_start_compress(&encoder, TRUE);
    while (encoder.next_scanline < encoder.image_height) {
        JSAMPROW row = rows.get() + encoder.next_scanline * rowBytes;
        jpeg_write_scanlines(&encoder, &row, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    return std::fclose(out) == 0 ? 0 : 1;
}
