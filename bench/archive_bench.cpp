// Decoding a 256 × 256 entry, reported with its ratio to inflating the same
// compressed bytes and beside a bare zlib inflate of them; reading 1,000 .wil entries through the manager, reported
// with its ratio to reading the same byte ranges straight from the file.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ZRText.h"
#include "res/archive/RDDecodeImage.h"
#include "res/archive/RDFile.h"
#include "res/archive/RDHelpers.h"
#include "res/archive/RDManager.h"
#include "tools/imglib/ImgLibWriter.h"

namespace {

// The stride, the alpha plane and the trailer are all worked out from this side, so a new value
// changes every case alike.
constexpr int kSide = 256;

// One row of the case tables. The first three values go into the trailer unchanged; bpp counts
// bytes per pixel, not bits, and has to fit the format, because MakeRaw does not derive one from
// the other.
struct DecodeCase {
    uint8_t kind, format, flags;
    int bpp;
};

// A 256 × 256 entry of the given format with a little texture (compressible, not trivially).
std::vector<uint8_t> MakeRaw(const DecodeCase& c, std::vector<uint8_t>& packedOut) {
    // A row in bits, rounded up to whole 32-bit words and turned back into bytes. With bpp 3 that
    // is (6144 + 31) / 32 = 192 words, or 768 bytes; at a side of 256 no case gets any padding.
    const int32_t stride = ((c.bpp * 8 * kSide + 31) / 32) * 4;
    std::vector<uint8_t> stored(static_cast<size_t>(stride) * kSide);
    // The low byte of i * 7 repeats after 256 bytes, while i >> 9 changes the pattern every 512:
    // byte 0 is 0, byte 512 is 1. Deflate finds repeats, but not one endless run.
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
    // Format 6 carries one more byte per pixel behind the colour rows: 196,608 + 65,536 = 262,144
    // bytes. The stride stays that of the colour rows alone.
    if (c.format == 6) stored.resize(stored.size() + static_cast<size_t>(kSide) * kSide, 0xC0);  // alpha plane
    RDZlibCompress(stored.data(), stored.size(), packedOut);
    // packedOut is kept apart from the entry, since the inflate baselines need the compressed
    // bytes without the trailer behind them.
    std::vector<uint8_t> raw = packedOut;
    RDEntryTrailer t;
    t.kind = c.kind;
    t.format = c.format;
    t.flags = c.flags;
    t.stride = stride;
    t.width = kSide;
    t.height = kSide;
    raw.resize(raw.size() + RDEntryTrailer::kSize);
    // The trailer takes the last kSize bytes of the entry. The address is computed after the
    // resize, which may have moved the buffer.
    t.WriteTo(raw.data() + raw.size() - RDEntryTrailer::kSize);
    return raw;
}

// The framework times the first loop. Two further loops then run the inflate and the decode as
// many times by a clock of their own, so both sides of the ratio come from the same clock and the
// same count. These loops lengthen the run without entering the reported time.
void BM_DecodeImage(benchmark::State& state) {
    static const DecodeCase cases[] = {{1, 3, 1, 1}, {1, 5, 1, 2}, {1, 6, 1, 3}, {6, 7, 3, 4}};
    const DecodeCase& c = cases[state.range(0)];
    std::vector<uint8_t> packed;
    const std::vector<uint8_t> raw = MakeRaw(c, packed);
    std::vector<uint8_t> out;
    int16_t w, h, x, y;
    for (auto _ : state) {
        if (!RDDecodeImage(raw, out, w, h, x, y, u"")) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    // Baseline in the same run: inflating the same compressed bytes as often.
    const auto iterations = state.iterations();
    std::vector<uint8_t> plain;
    auto t0 = std::chrono::steady_clock::now();
    for (benchmark::IterationCount i = 0; i < iterations; ++i) {
        RDZlibUncompress(packed.data(), packed.size(), plain);
        benchmark::DoNotOptimize(plain.data());
    }
    const double inflateSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    t0 = std::chrono::steady_clock::now();
    for (benchmark::IterationCount i = 0; i < iterations; ++i) {
        RDDecodeImage(raw, out, w, h, x, y, u"");
        benchmark::DoNotOptimize(out.data());
    }
    const double decodeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The iteration count cancels out: 3 ms of decoding over 2 ms of inflating gives 1.5. A clock
    // too coarse to see the inflate gives 0 instead of a division by zero.
    state.counters["vs_inflate"] = inflateSeconds > 0 ? decodeSeconds / inflateSeconds : 0;
    state.SetLabel("format " + std::to_string(c.format));
}
// The arguments 0 to 3 index the case table directly, so a case added there also needs a wider
// range here.
BENCHMARK(BM_DecodeImage)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Where the decode's time goes: the same entries decoded to RGBA only (the
// inflate and the pixel conversion), and the last step alone, the deflate of
// the RGBA that the decoder's result format asks for.
void BM_DecodeImageToRgba(benchmark::State& state) {
    // This table has to stay equal to those of the other image benchmarks, or rows with the same
    // argument no longer describe the same entry.
    static const DecodeCase cases[] = {{1, 3, 1, 1}, {1, 5, 1, 2}, {1, 6, 1, 3}, {6, 7, 3, 4}};
    const DecodeCase& c = cases[state.range(0)];
    std::vector<uint8_t> packed;
    const std::vector<uint8_t> raw = MakeRaw(c, packed);
    std::vector<uint8_t> rgba;
    int16_t w, h, x, y;
    for (auto _ : state) {
        if (!RDDecodeImageToRgba(raw, rgba, w, h, x, y)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetLabel("format " + std::to_string(c.format));
}
BENCHMARK(BM_DecodeImageToRgba)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The decode happens once before the loop, which leaves the deflate as the timed work. If that
// decode fails, SkipWithError keeps the loop from running at all.
void BM_DeflateDecodedRgba(benchmark::State& state) {
    static const DecodeCase cases[] = {{1, 3, 1, 1}, {1, 5, 1, 2}, {1, 6, 1, 3}, {6, 7, 3, 4}};
    const DecodeCase& c = cases[state.range(0)];
    std::vector<uint8_t> packed;
    const std::vector<uint8_t> raw = MakeRaw(c, packed);
    std::vector<uint8_t> rgba;
    int16_t w, h, x, y;
    if (!RDDecodeImageToRgba(raw, rgba, w, h, x, y)) state.SkipWithError("decode failed");
    std::vector<uint8_t> out;
    for (auto _ : state) {
        if (!RDZlibCompress(rgba.data(), rgba.size(), out)) state.SkipWithError("deflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("format " + std::to_string(c.format));
}
BENCHMARK(BM_DeflateDecodedRgba)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The bare baseline beside it: one zlib inflate call of the same compressed
// bytes into a buffer that already has room, as BM_BareInflate does.
void BM_BareInflateImage(benchmark::State& state) {
    static const DecodeCase cases[] = {{1, 3, 1, 1}, {1, 5, 1, 2}, {1, 6, 1, 3}, {6, 7, 3, 4}};
    const DecodeCase& c = cases[state.range(0)];
    std::vector<uint8_t> packed;
    // The returned entry is dropped; what counts here is packed, the zlib stream without a
    // trailer.
    MakeRaw(c, packed);
    // Repeats the size arithmetic of MakeRaw and must change with it. Formats 6 and 7 both come to
    // 262,144 bytes, format 5 to 131,072 and format 3 to 65,536.
    const size_t plainSize = static_cast<size_t>(((c.bpp * 8 * kSide + 31) / 32) * 4) * kSide +
                             (c.format == 6 ? static_cast<size_t>(kSide) * kSide : 0);
    std::vector<uint8_t> out(plainSize + 1024);
    for (auto _ : state) {
        // Zeroed fields make zlib use its own allocator. Setting up and ending the stream are
        // inside the loop, so their cost belongs to the baseline.
        z_stream zs{};
        inflateInit(&zs);
        zs.next_in = packed.data();
        zs.avail_in = static_cast<uInt>(packed.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        // Both tests are needed: the stream must have reached its end within one call, and it must
        // have given exactly the expected number of bytes.
        if (inflate(&zs, Z_SYNC_FLUSH) != Z_STREAM_END || zs.total_out != plainSize)
            state.SkipWithError("inflate failed");
        // Also reached after a failure, since SkipWithError does not leave the loop body; the
        // state that inflateInit allocated is freed either way.
        inflateEnd(&zs);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("format " + std::to_string(c.format));
}
BENCHMARK(BM_BareInflateImage)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Writes an archive of 1,000 small images to a temporary directory, notes where the data of each
// one lies, and opens the directory through the manager. The destructor undoes this in reverse.
struct WilFixture {
    WilFixture() {
        // The clock's tick count in the name keeps the directories of separate runs apart.
        root = std::filesystem::temp_directory_path() / ("bench-archive-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::vector<imglib::Entry> entries(1000);
        for (size_t i = 0; i < entries.size(); ++i) {
            auto& e = entries[i];
            e.format = 5;
            e.width = 48;
            e.height = 32;
            // Each image is filled with the low byte of its number, so entry 256 holds zeros just
            // as entry 0 does.
            e.data.assign(static_cast<size_t>(imglib::PaddedStride(16, 48)) * 32, static_cast<uint8_t>(i));
        }
        const auto files = imglib::BuildWil(entries, true, false, false);
        path = (root / "data" / "bench.wil").string();
        imglib::WriteFiles(path, files);
        for (size_t i = 0; i < entries.size(); ++i) {
            // The offsets stand in the index from byte 48 on, four bytes each with the lowest
            // first: entry 2 is at byte 56, and the bytes 10 02 00 00 there mean 0x210. Going
            // through uint8_t keeps a byte of 0x80 or more from being sign-extended, and the top
            // byte is widened before its shift so that it cannot reach the sign bit of an int.
            const size_t at = 48 + 4 * i;
            const uint32_t off = static_cast<uint8_t>(files.index[at]) | (static_cast<uint8_t>(files.index[at + 1]) << 8) |
                                 (static_cast<uint8_t>(files.index[at + 2]) << 16) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(files.index[at + 3])) << 24);
            // Steps over the first 8 bytes at the entry's offset, so the range spans as many bytes
            // as the entry has data.
            ranges.push_back({off + 8, entries[i].data.size()});
        }
        std::vector<std::u16string> keys;
        std::u16string error;
        RDInit(Utf8ToWide(root.string()), {}, keys, u"", error);
    }
    ~WilFixture() {
        // Closing comes first because some systems refuse to delete a file that is still open. The
        // error_code form of remove_all reports a failure without throwing out of the destructor.
        RDCloseAll();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
    std::string path;
    // Offset and length of each entry's data, in entry order.
    std::vector<std::pair<uint32_t, size_t>> ranges;
};

void BM_ReadImageWil(benchmark::State& state) {
    WilFixture fx;
    std::vector<uint8_t> raw;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            if (!RDReadImage(u"data/bench.wil", i, raw)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(raw.data());
    }
    const auto iterations = state.iterations();
    std::vector<uint8_t> buf;
    std::FILE* f = std::fopen(fx.path.c_str(), "rb");
    auto t0 = std::chrono::steady_clock::now();
    // The file stays open over all passes, so the baseline pays for seeking and reading but not
    // for opening.
    for (benchmark::IterationCount n = 0; n < iterations && f; ++n) {
        for (const auto& [off, len] : fx.ranges) {
            buf.resize(len);
            std::fseek(f, static_cast<long>(off), SEEK_SET);
            benchmark::DoNotOptimize(std::fread(buf.data(), 1, len, f));
        }
    }
    const double plainSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (f) std::fclose(f);
    t0 = std::chrono::steady_clock::now();
    for (benchmark::IterationCount n = 0; n < iterations; ++n)
        for (int i = 0; i < 1000; ++i) RDReadImage(u"data/bench.wil", i, raw);
    const double readSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["vs_plain_read"] = plainSeconds > 0 ? readSeconds / plainSeconds : 0;
    // One item is one entry, so the rate reads as entries per second.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ReadImageWil)->Unit(benchmark::kMillisecond);

}  // namespace
