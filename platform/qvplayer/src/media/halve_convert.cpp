/*
 * Turns planar 4:2:0 YUV frames into BGRA pixels using BT.601 limited-range fixed-point
 * arithmetic, by two paths. halveToBgra averages each 2x2 luma block and pairs it with its chroma
 * sample, producing one output row per call of a row routine chosen once by processor features.
 * ScaleToBgra::run resamples to any size. When the source or target size changes, it places
 * separable four-tap tent filters for each plane. Each plane row then goes through the vertical
 * filter into a shared buffer and through the horizontal filter into a row buffer, and two output
 * rows that share a chroma row are converted together. The SSE2, SSSE3 and AVX2 variants follow
 * the scalar formulas and pass leftover samples on to narrower ones.
 */
#include "halve_convert.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELKOR_AVX2_ROW 1
#endif

namespace qvemu {
namespace media {

namespace {

// BT.601 limited range in 13-bit fixed point, applied as (x << 6) * k >> 16: three fraction
// bits are left for the rounding at the end.
enum { K_Y = 9535, K_RV = 13074, K_GU = 3203, K_GV = 6660, K_BU = 16531 };

// The 16-bit shift means that, with the 64x pre-scale done by callers, each result is x * k /
// 1024, which leaves the value in eighths for the final rounding.
inline int mulhi(int a, int k)
{
    return (a * k) >> 16; // as _mm_mulhi_epi16 (arithmetic shift)
}

inline uint8_t clamp255(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Writes one pixel as B, G, R, A bytes. c is the luma term in eighths, each chroma term is added
// in eighths, and +4 >> 3 rounds back to whole values before clamping. For example, y = 235 and u
// = v = 128 give c = (219 * 64 * 9535) >> 16 = 2039, and (2039 + 4) >> 3 = 255 in all three
// colours; y = 16 gives 0.
void pixel(int y, int u, int v, uint8_t *out)
{
    const int c = mulhi((y - 16) * 64, K_Y), uu = (u - 128) * 64, vv = (v - 128) * 64;
    out[0] = clamp255((c + mulhi(uu, K_BU) + 4) >> 3);
    out[1] = clamp255((c - mulhi(uu, K_GU) - mulhi(vv, K_GV) + 4) >> 3);
    out[2] = clamp255((c + mulhi(vv, K_RV) + 4) >> 3);
    out[3] = 255;
}

// The source rows come from a decoder thread's cache or from memory; the hardware prefetcher
// starts too late on rows this short, so the rows of the next output row are asked for one
// row ahead (`ahead`, `aheadC`: the byte distance to them in the luma and chroma planes).
inline void prefetchAhead(const uint8_t *a, const uint8_t *b, const uint8_t *u, const uint8_t *v, int x,
                          ptrdiff_t ahead, ptrdiff_t aheadC)
{
#if defined(__SSE2__)
    _mm_prefetch(reinterpret_cast<const char *>(a + ahead + 2 * x), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char *>(b + ahead + 2 * x), _MM_HINT_T0);
    // Chroma rows are half as wide, so they are requested every 64 of their own bytes, while the
    // callers' (x & 31) test requests luma every 64 bytes of each source row.
    if ((x & 63) == 0) {
        _mm_prefetch(reinterpret_cast<const char *>(u + aheadC + x), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char *>(v + aheadC + x), _MM_HINT_T0);
    }
#else
    (void)a, (void)b, (void)u, (void)v, (void)x, (void)ahead, (void)aheadC;
#endif
}

#if defined(__SSE2__)
// Eight pixels from their luma and chroma as 16-bit lanes, written as BGRA.
inline void bgra8(__m128i y, __m128i cu, __m128i cv, uint8_t *o)
{
    const __m128i y16 = _mm_set1_epi16(16), c128 = _mm_set1_epi16(128), four = _mm_set1_epi16(4);
    const __m128i ky = _mm_set1_epi16(K_Y), krv = _mm_set1_epi16(K_RV), kgu = _mm_set1_epi16(K_GU),
                  kgv = _mm_set1_epi16(K_GV), kbu = _mm_set1_epi16(K_BU), alpha = _mm_set1_epi8(-1);
    // All terms are in eighths. With 8-bit input, c runs from -149 to 2225 and each chroma product
    // stays within a few thousand, so every sum fits in a 16-bit lane; packus then clamps to
    // 0..255 as clamp255 does.
    __m128i c = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(y, y16), 6), ky);
    __m128i uu = _mm_slli_epi16(_mm_sub_epi16(cu, c128), 6), vv = _mm_slli_epi16(_mm_sub_epi16(cv, c128), 6);
    __m128i r = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(c, _mm_mulhi_epi16(vv, krv)), four), 3);
    __m128i g = _mm_srai_epi16(
        _mm_add_epi16(_mm_sub_epi16(_mm_sub_epi16(c, _mm_mulhi_epi16(uu, kgu)), _mm_mulhi_epi16(vv, kgv)), four), 3);
    __m128i bl = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(c, _mm_mulhi_epi16(uu, kbu)), four), 3);
    // bg interleaves blue and green bytes and ra interleaves red bytes with 255. The 16-bit
    // unpacks join them into B, G, R, A for pixels 0-3 and then 4-7, 32 bytes in all.
    __m128i bg = _mm_unpacklo_epi8(_mm_packus_epi16(bl, bl), _mm_packus_epi16(g, g));
    __m128i ra = _mm_unpacklo_epi8(_mm_packus_epi16(r, r), alpha);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 16), _mm_unpackhi_epi16(bg, ra));
}
#endif

// Produces one output row of the halving path. a and b are neighbouring source luma rows, and u
// and v are their shared chroma row, which at half the source width already gives one sample per
// output pixel. The SIMD loop reads 16 luma bytes per row and 8 chroma bytes per 8 pixels; the
// scalar loop finishes the rest, or the whole row without SSE2.
void row(const uint8_t *a, const uint8_t *b, const uint8_t *u, const uint8_t *v, uint8_t *o, int w,
         ptrdiff_t ahead, ptrdiff_t aheadC)
{
    int x = 0;
#if defined(__SSE2__)
    // low keeps each 16-bit lane's low byte; shifting the lane right by 8 yields its high byte.
    const __m128i low = _mm_set1_epi16(0x00FF), one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
    for (; x + 8 <= w; x += 8) {
        // Every 32 output pixels (64 bytes of each source luma row), the data of the next output
        // row is requested.
        if ((x & 31) == 0)
            prefetchAhead(a, b, u, v, x, ahead, aheadC);
        // _mm_avg_epu8 gives (a + b + 1) >> 1 per byte, the same vertical rounding the scalar tail
        // uses.
        __m128i vert = _mm_avg_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a + 2 * x)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 2 * x)));
        // Each 16-bit lane now holds a horizontal pair of vertically averaged bytes. Low byte plus
        // high byte plus 1, halved, is their mean, rounded as in the scalar (top + next + 1) >> 1.
        __m128i y = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_and_si128(vert, low), _mm_srli_epi16(vert, 8)), one), 1);
        __m128i cu = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(u + x)), zero);
        __m128i cv = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(v + x)), zero);
        bgra8(y, cu, cv, o + 4 * x);
    }
#endif
    for (; x < w; x++) {
        // The two-stage rounding can land above the exact four-sample mean. For a = 10, 11 and b =
        // 13, 14, the steps give 12 and 13, then (12 + 13 + 1) >> 1 = 13, while the true mean is
        // 12.
        int top = (a[2 * x] + b[2 * x] + 1) >> 1, next = (a[2 * x + 1] + b[2 * x + 1] + 1) >> 1;
        pixel((top + next + 1) >> 1, u[x], v[x], o + 4 * x);
    }
}

#if VELKOR_AVX2_ROW
// The same row, 16 pixels a step, for processors with AVX2 (chosen at run time).
__attribute__((target("avx2"))) void rowAvx2(const uint8_t *a, const uint8_t *b, const uint8_t *u,
                                             const uint8_t *v, uint8_t *o, int w, ptrdiff_t ahead,
                                             ptrdiff_t aheadC)
{
    const __m256i low = _mm256_set1_epi16(0x00FF), one = _mm256_set1_epi16(1);
    const __m256i y16 = _mm256_set1_epi16(16), c128 = _mm256_set1_epi16(128), four = _mm256_set1_epi16(4);
    const __m256i ky = _mm256_set1_epi16(K_Y), krv = _mm256_set1_epi16(K_RV), kgu = _mm256_set1_epi16(K_GU),
                  kgv = _mm256_set1_epi16(K_GV), kbu = _mm256_set1_epi16(K_BU), alpha = _mm256_set1_epi8(-1);
    int x = 0;
    // Each step reads 32 luma bytes from each source row and 16 chroma bytes, and writes 64 output
    // bytes.
    for (; x + 16 <= w; x += 16) {
        if ((x & 31) == 0)
            prefetchAhead(a, b, u, v, x, ahead, aheadC);
        __m256i vert = _mm256_avg_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + 2 * x)),
                                       _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b + 2 * x)));
        __m256i y = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(_mm256_and_si256(vert, low), _mm256_srli_epi16(vert, 8)), one), 1);
        // Zero-extends 16 chroma bytes into 16 lanes in pixel order, matching the luma lanes
        // produced by the avg and shift steps.
        __m256i cu = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(u + x)));
        __m256i cv = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(v + x)));
        __m256i c = _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(y, y16), 6), ky);
        __m256i uu = _mm256_slli_epi16(_mm256_sub_epi16(cu, c128), 6);
        __m256i vv = _mm256_slli_epi16(_mm256_sub_epi16(cv, c128), 6);
        __m256i r = _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(c, _mm256_mulhi_epi16(vv, krv)), four), 3);
        __m256i g = _mm256_srai_epi16(
            _mm256_add_epi16(_mm256_sub_epi16(_mm256_sub_epi16(c, _mm256_mulhi_epi16(uu, kgu)), _mm256_mulhi_epi16(vv, kgv)),
                             four),
            3);
        __m256i bl = _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(c, _mm256_mulhi_epi16(uu, kbu)), four), 3);
        // Packing works within each 128-bit half: pixels 0-3 and 8-11, then 4-7 and 12-15.
        __m256i bg = _mm256_unpacklo_epi8(_mm256_packus_epi16(bl, bl), _mm256_packus_epi16(g, g));
        __m256i ra = _mm256_unpacklo_epi8(_mm256_packus_epi16(r, r), alpha);
        __m256i lo = _mm256_unpacklo_epi16(bg, ra), hi = _mm256_unpackhi_epi16(bg, ra);
        // lo holds pixels 0-3 | 8-11 and hi holds 4-7 | 12-15. Selector 0x20 joins their low
        // halves (pixels 0-7), and 0x31 below joins their high halves (pixels 8-15).
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o + 4 * x), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o + 4 * x + 32), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    // Up to 15 remaining pixels go through row with zero prefetch distances, so its prefetches
    // touch only the rows already being read.
    if (x < w)
        row(a + 2 * x, b + 2 * x, u + x, v + x, o + 4 * x, w - x, 0, 0);
}
#endif

using RowFn = void (*)(const uint8_t *, const uint8_t *, const uint8_t *, const uint8_t *, uint8_t *, int, ptrdiff_t,
                       ptrdiff_t);

// Picks the row routine from the running processor's features. The AVX2 code is compiled in
// through a target attribute, so this check is what keeps it off processors without AVX2.
RowFn bestRow()
{
#if VELKOR_AVX2_ROW
    if (__builtin_cpu_supports("avx2"))
        return rowAvx2;
#endif
    return row;
}

} // namespace

// Accepts only frames that match what the fixed-point conversion assumes: planar 4:2:0, a range
// other than full (JPEG) range, a BT.601-style or unspecified colour space, and room for at least
// one 2x2 block.
bool canHalveToBgra(const AVFrame *f)
{
    const bool limited = f->color_range != AVCOL_RANGE_JPEG && f->format == AV_PIX_FMT_YUV420P;
    const bool bt601 = f->colorspace == AVCOL_SPC_UNSPECIFIED || f->colorspace == AVCOL_SPC_BT470BG ||
                       f->colorspace == AVCOL_SPC_SMPTE170M;
    return limited && bt601 && f->width >= 2 && f->height >= 2;
}

void halveToBgra(const AVFrame *f, uint8_t *dst, int dstStride)
{
    // Chosen once, at the first call; C++ makes the initialisation of this static thread-safe.
    static const RowFn rowFn = bestRow();
    // Integer halving drops an odd last column or row, so an 11x7 frame gives 5x3 pixels.
    const int w = f->width / 2, h = f->height / 2;
    // Luma advances two source rows per output row and chroma advances one, so these are the
    // distances from the rows being read to those of the next output row.
    const ptrdiff_t ahead = 2 * ptrdiff_t(f->linesize[0]), aheadC = f->linesize[1];
    for (int y = 0; y < h; y++) {
        // The last output row passes zero distances, so none of its prefetches reach past the rows
        // it reads.
        const bool last = y + 1 == h;
        // dst must hold h rows of 4 * w bytes each, dstStride bytes apart.
        rowFn(f->data[0] + 2 * y * f->linesize[0], f->data[0] + (2 * y + 1) * f->linesize[0],
              f->data[1] + y * f->linesize[1], f->data[2] + y * f->linesize[2], dst + y * dstStride, w,
              last ? 0 : ahead, last ? 0 : aheadC);
    }
}


namespace {

// A reduction's filter, as libswscale's bilinear one: each output sample is a tent over the
// source samples within `ratio` of its centre (sample centres aligned), so a reduction by up to
// half takes at most four samples, weighted in 64ths. Edge samples stand in for those past it.
enum { TAPS = 4, ONE = 64 };

// Holds one resampling direction's taps, computed by place and indexed by output sample; every
// output mixes exactly TAPS source samples starting at at[i].
struct Filter
{
    std::vector<int> at;         // per output sample: its first source sample
    std::vector<uint8_t> weight; // TAPS per output sample, of ONE; at[i] + k may be past the source
    // The source length the filter was placed for.
    int src = 0;

    // Builds the taps for resampling from source samples down (or up) to to samples.
    void place(int from, int to)
    {
        src = from;
        at.assign(size_t(to), 0);
        weight.assign(size_t(to) * TAPS, 0);
        // reach is the tent's half-width in source samples: the reduction ratio, or 1 when
        // enlarging, so an enlargement mixes at most two neighbours.
        const double ratio = double(from) / to, reach = ratio > 1 ? ratio : 1;
        for (int i = 0; i < to; i++) {
            // Gives output sample i's centre in source coordinates with sample centres aligned;
            // for from = 4 and to = 2 this yields 0.5 and 2.5.
            const double centre = (i + 0.5) * ratio - 0.5;
            // first is the lowest integer strictly inside the tent. With a ratio of at most 2, the
            // open span of width 2 * reach holds at most four integers, so TAPS taps suffice. For
            // from = 4, to = 2, i = 0: floor(0.5 - 2) + 1 = -1.
            int first = int(std::floor(centre - reach)) + 1;
            double w[TAPS], sum = 0;
            for (int k = 0; k < TAPS; k++) {
                // Computes tent weights for positions first..first+3, with 0 outside the tent. In
                // the example these are 0.25, 0.75, 0.75 and 0.25 for positions -1, 0, 1 and 2,
                // with a sum of 2.
                w[k] = std::max(0.0, 1.0 - std::fabs(first + k - centre) / reach);
                sum += w[k];
            }
            // Taps outside the source add their weight to the edge sample.
            int lo = std::max(0, std::min(first, from - 1));
            int q[TAPS] = {0, 0, 0, 0};
            int total = 0, biggest = 0;
            for (int k = 0; k < TAPS; k++) {
                // Folds each tap past an edge onto the edge sample's slot. In the example,
                // positions -1 and 0 both land in slot 0: parts 8, 24, 24, 8 become q = 32, 24, 8,
                // 0, and slot 3 keeps weight 0.
                const int idx = std::max(0, std::min(first + k, from - 1));
                const int slot = std::min(TAPS - 1, idx - lo);
                // Each part is the tap's share of 64, rounded; the parts' total can miss 64 by a
                // little, which the step below corrects.
                const int part = int(std::lround(w[k] / sum * ONE));
                q[slot] += part;
                total += part;
            }
            for (int k = 1; k < TAPS; k++)
                biggest = q[k] > q[biggest] ? k : biggest;
            // Making the weights add to exactly ONE keeps flat areas unchanged, because (v * 64 +
            // 32) >> 6 is v for every byte v.
            q[biggest] += ONE - total; // the rounding goes to the largest weight
            at[size_t(i)] = lo;
            for (int k = 0; k < TAPS; k++)
                weight[size_t(i) * TAPS + size_t(k)] = uint8_t(q[k]);
        }
    }
};

// out[i] = the rows mixed by their weights (of ONE, rounded), for n samples.
void mixRowsPlain(const uint8_t *const *rows, const uint8_t *w, uint8_t *out, int n)
{
    for (int i = 0; i < n; i++) {
        // Starting at ONE / 2 makes the >> 6 round to nearest. With weights adding to 64, the sum
        // peaks at 255 * 64 + 32.
        int sum = ONE / 2;
        for (int k = 0; k < TAPS; k++)
            sum += rows[k][i] * w[k];
        out[i] = uint8_t(sum >> 6);
    }
}

// One row resampled through its filter; `in` holds the row and TAPS + 16 spare samples.
void mixColumnsPlain(const uint8_t *in, const Filter &f, uint8_t *out, int n)
{
    for (int i = 0; i < n; i++) {
        // Reads p[0..3] from at[i], which can reach up to three samples past the source's last one
        // at the edge. Those taps weigh 0, and the caller's spare samples repeat the last value
        // there.
        const uint8_t *p = in + f.at[size_t(i)];
        const uint8_t *w = f.weight.data() + size_t(i) * TAPS;
        out[i] = uint8_t((p[0] * w[0] + p[1] * w[1] + p[2] * w[2] + p[3] * w[3] + ONE / 2) >> 6);
    }
}

// The horizontal filter in blocks of 4 output samples: each block reads the 16 source samples
// from its first tap on and picks its taps out of them with a byte shuffle. A reduction by half
// or less always fits (`fits` is false otherwise, and the plain loop runs).
struct ColumnFilter : Filter
{
    // base[b] is at[] of block b's first output, where that block's 16-byte load begins.
    std::vector<int> base;          // per block
    std::vector<uint8_t> pick, mix; // 16 bytes per block: tap positions, weights
    bool fits = true;

    // Places the plain filter, then lays it out block by block. For output k of block b, pick
    // gives each tap's offset within the 16 loaded bytes and mix gives its weight, four bytes per
    // output, as the byte-pair multiply-add expects.
    void placeBlocks(int from, int to)
    {
        place(from, to);
        const int blocks = (to + 3) / 4;
        base.assign(size_t(blocks), 0);
        pick.assign(size_t(blocks) * 16, 0);
        mix.assign(size_t(blocks) * 16, 0);
        // Reset here so that a filter placed again is judged afresh.
        fits = true;
        for (int b = 0; b < blocks; b++) {
            base[size_t(b)] = at[size_t(4 * b)];
            for (int k = 0; k < 4; k++) {
                const size_t i = size_t(std::min(to - 1, 4 * b + k)); // a last block's spare lanes repeat
                const int off = at[i] - base[size_t(b)];
                // Every output's four taps must lie within its block's 16 loaded bytes. With ratio
                // 2, at[] advances by about 2 per output, so a block's last output starts near
                // offset 6 and its taps end by offset 10.
                fits = fits && off + TAPS <= 16;
                for (int t = 0; t < TAPS; t++) {
                    // Clamping to 15 keeps the shuffle index in range. Filters with fits false
                    // never reach the shuffle, because both SIMD column routines test fits first.
                    pick[size_t(16 * b + 4 * k + t)] = uint8_t(std::min(15, off + t));
                    mix[size_t(16 * b + 4 * k + t)] = weight[i * TAPS + size_t(t)];
                }
            }
        }
    }
};

#if defined(__x86_64__) && defined(__GNUC__)
#define VELKOR_SSSE3_SCALE 1
// Mixes 16 samples per step vertically. Bytes of rows 0 and 1 are interleaved and multiplied by
// weights w0, w1 in one multiply-add (pixels unsigned, weights signed), and likewise rows 2 and 3.
// A pair adds up to at most 255 * 64 = 16320, so no lane saturates.
__attribute__((target("ssse3"))) void mixRowsSsse3(const uint8_t *const *rows, const uint8_t *w, uint8_t *out, int n)
{
    // Each 16-bit lane holds w[0] in its low byte and w[1] in its high byte, matching the order
    // that unpacking r0 with r1 gives the pixels.
    const __m128i w01 = _mm_set1_epi16(int16_t(w[0] | w[1] << 8)), w23 = _mm_set1_epi16(int16_t(w[2] | w[3] << 8));
    const __m128i half = _mm_set1_epi16(ONE / 2);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[0] + i));
        const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[1] + i));
        const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[2] + i));
        const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[3] + i));
        const __m128i lo = _mm_add_epi16(_mm_maddubs_epi16(_mm_unpacklo_epi8(r0, r1), w01),
                                         _mm_maddubs_epi16(_mm_unpacklo_epi8(r2, r3), w23));
        const __m128i hi = _mm_add_epi16(_mm_maddubs_epi16(_mm_unpackhi_epi8(r0, r1), w01),
                                         _mm_maddubs_epi16(_mm_unpackhi_epi8(r2, r3), w23));
        // Adding 32 and shifting by 6 reproduces mixRowsPlain's rounding, and packus returns the
        // 16 results to bytes in order.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i),
                         _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(lo, half), 6),
                                          _mm_srli_epi16(_mm_add_epi16(hi, half), 6)));
    }
    // The last n % 16 samples go through the scalar loop, which uses the same weights.
    if (i < n) {
        const uint8_t *rest[TAPS] = {rows[0] + i, rows[1] + i, rows[2] + i, rows[3] + i};
        mixRowsPlain(rest, w, out + i, n - i);
    }
}

// Two blocks: 8 output samples as 16-bit lanes.
__attribute__((target("ssse3"))) inline __m128i columnBlocks(const uint8_t *in, const ColumnFilter &f, int b)
{
    // Each block loads 16 bytes from its own base, so in must extend 16 bytes past every base;
    // resample's repeated samples provide this.
    const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + f.base[size_t(b)]));
    const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + f.base[size_t(b + 1)]));
    const __m128i *pick = reinterpret_cast<const __m128i *>(f.pick.data() + 16 * b);
    const __m128i *mix = reinterpret_cast<const __m128i *>(f.mix.data() + 16 * b);
    // After the shuffle, each output's four taps sit in adjacent bytes. The multiply-add leaves
    // tap0 * w0 + tap1 * w1 and tap2 * w2 + tap3 * w3 in two neighbouring lanes.
    const __m128i m0 = _mm_maddubs_epi16(_mm_shuffle_epi8(s0, _mm_loadu_si128(pick)), _mm_loadu_si128(mix));
    const __m128i m1 = _mm_maddubs_epi16(_mm_shuffle_epi8(s1, _mm_loadu_si128(pick + 1)), _mm_loadu_si128(mix + 1));
    // hadd sums those lane pairs, giving block b's four outputs followed by block b + 1's, each
    // rounded as in the scalar loop.
    return _mm_srli_epi16(_mm_add_epi16(_mm_hadd_epi16(m0, m1), _mm_set1_epi16(ONE / 2)), 6);
}

// From block `first` on.
__attribute__((target("ssse3"))) void mixColumnsSsse3(const uint8_t *in, const ColumnFilter &f, uint8_t *out, int n,
                                                      int first = 0)
{
    // Counts partial blocks as whole ones. The SIMD loop writes 16 outputs at a time, so out needs
    // room for up to 3 bytes past n.
    const int blocks = (n + 3) / 4;
    int b = first;
    if (f.fits)
        for (; b + 4 <= blocks; b += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4 * b),
                             _mm_packus_epi16(columnBlocks(in, f, b), columnBlocks(in, f, b + 2)));
    // Finishes the outputs from block b on in scalar code, or all outputs when the filter does not
    // fit.
    for (int i = 4 * b; i < n; i++) {
        const uint8_t *p = in + f.at[size_t(i)];
        const uint8_t *w = f.weight.data() + size_t(i) * TAPS;
        out[i] = uint8_t((p[0] * w[0] + p[1] * w[1] + p[2] * w[2] + p[3] * w[3] + ONE / 2) >> 6);
    }
}
#endif

#if VELKOR_SSSE3_SCALE && VELKOR_AVX2_ROW
// The same filters, twice as wide a step, for processors with AVX2.
__attribute__((target("avx2"))) void mixRowsAvx2(const uint8_t *const *rows, const uint8_t *w, uint8_t *out, int n)
{
    // Both weight pairs are laid out as in mixRowsSsse3, repeated across 32 bytes.
    const __m256i w01 = _mm256_set1_epi16(int16_t(w[0] | w[1] << 8)), w23 = _mm256_set1_epi16(int16_t(w[2] | w[3] << 8));
    const __m256i half = _mm256_set1_epi16(ONE / 2);
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i r0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[0] + i));
        const __m256i r1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[1] + i));
        const __m256i r2 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[2] + i));
        const __m256i r3 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[3] + i));
        // Unpacking and packing both work within each 128-bit half, so the order comes back.
        const __m256i lo = _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(r0, r1), w01),
                                            _mm256_maddubs_epi16(_mm256_unpacklo_epi8(r2, r3), w23));
        const __m256i hi = _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(r0, r1), w01),
                                            _mm256_maddubs_epi16(_mm256_unpackhi_epi8(r2, r3), w23));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i),
                            _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(lo, half), 6),
                                                _mm256_srli_epi16(_mm256_add_epi16(hi, half), 6)));
    }
    // The remainder goes to mixRowsSsse3, which in turn leaves its own last samples to the scalar
    // loop.
    if (i < n) {
        const uint8_t *rest[TAPS] = {rows[0] + i, rows[1] + i, rows[2] + i, rows[3] + i};
        mixRowsSsse3(rest, w, out + i, n - i);
    }
}

// Blocks b and b + 1, one in each 128-bit half, before their pairs are added.
__attribute__((target("avx2"))) inline __m256i columnPair(const uint8_t *in, const ColumnFilter &f, int b)
{
    // Block b's 16 source bytes go in the low half and block b + 1's in the high half. Their pick
    // and mix entries lie next to each other, so one 32-byte load serves both, and the in-half
    // shuffle stays within each block.
    const __m256i src =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + f.base[size_t(b)]))),
                                _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + f.base[size_t(b + 1)])), 1);
    const __m256i taps = _mm256_shuffle_epi8(src, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(f.pick.data() + 16 * b)));
    return _mm256_maddubs_epi16(taps, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(f.mix.data() + 16 * b)));
}

__attribute__((target("avx2"))) void mixColumnsAvx2(const uint8_t *in, const ColumnFilter &f, uint8_t *out, int n)
{
    const int blocks = (n + 3) / 4;
    // order gathers the 32-bit groups (each one block's four output bytes) from the packed layout
    // 0 2 4 6 | 1 3 5 7 back into blocks 0..7.
    const __m256i half = _mm256_set1_epi16(ONE / 2), order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int b = 0;
    // Handles 32 outputs per step, only when every block fits; like the SSSE3 loop, it writes
    // whole blocks.
    if (f.fits)
        for (; b + 8 <= blocks; b += 8) {
            // Halves: blocks 0 and 2 | 1 and 3, then 4 and 6 | 5 and 7.
            const __m256i r0 = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_hadd_epi16(columnPair(in, f, b), columnPair(in, f, b + 2)), half), 6);
            const __m256i r1 = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_hadd_epi16(columnPair(in, f, b + 4), columnPair(in, f, b + 6)), half), 6);
            const __m256i packed = _mm256_packus_epi16(r0, r1); // 0 2 4 6 | 1 3 5 7, 4 bytes each
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 4 * b), _mm256_permutevar8x32_epi32(packed, order));
        }
    // The remaining blocks (or all of them when the filter does not fit) go through the SSSE3
    // routine, which checks fits again and ends with the scalar loop.
    mixColumnsSsse3(in, f, out, n, b);
}
#define VELKOR_AVX2_SCALE 1
#endif

#if defined(__SSE2__)
// Eight pixels from their luma and their chroma's shares (as bgra8 computes them), as BGRA.
inline void bgra8Shared(__m128i y, __m128i rv, __m128i guv, __m128i bu, uint8_t *o)
{
    const __m128i y16 = _mm_set1_epi16(16), four = _mm_set1_epi16(4), ky = _mm_set1_epi16(K_Y),
                  alpha = _mm_set1_epi8(-1);
    // Uses the same luma term as bgra8, and passing guv as the sum of both green products gives
    // the same lanes as bgra8's two subtractions, since 16-bit arithmetic agrees modulo 2^16.
    __m128i c = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(y, y16), 6), ky);
    __m128i r = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(c, rv), four), 3);
    __m128i g = _mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(c, guv), four), 3);
    __m128i bl = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(c, bu), four), 3);
    __m128i bg = _mm_unpacklo_epi8(_mm_packus_epi16(bl, bl), _mm_packus_epi16(g, g));
    __m128i ra = _mm_unpacklo_epi8(_mm_packus_epi16(r, r), alpha);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 16), _mm_unpackhi_epi16(bg, ra));
}
#endif

// A row of w pixels from its luma and its chroma at half the width. Each chroma sample's
// share is worked out once for its two pixels.
void convertRow(const uint8_t *y, const uint8_t *u, const uint8_t *v, uint8_t *o, int w)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), c128 = _mm_set1_epi16(128);
    const __m128i krv = _mm_set1_epi16(K_RV), kgu = _mm_set1_epi16(K_GU), kgv = _mm_set1_epi16(K_GV),
                  kbu = _mm_set1_epi16(K_BU);
    // Handles 16 pixels per step. Eight chroma bytes give eight shares, and unpacking each share
    // with itself doubles it for its two pixels: the low halves cover pixels 0-7 and the high
    // halves pixels 8-15.
    for (; x + 16 <= w; x += 16) {
        const __m128i cu = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(u + x / 2)), zero);
        const __m128i cv = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(v + x / 2)), zero);
        const __m128i uu = _mm_slli_epi16(_mm_sub_epi16(cu, c128), 6), vv = _mm_slli_epi16(_mm_sub_epi16(cv, c128), 6);
        const __m128i rv = _mm_mulhi_epi16(vv, krv), bu = _mm_mulhi_epi16(uu, kbu);
        const __m128i guv = _mm_add_epi16(_mm_mulhi_epi16(uu, kgu), _mm_mulhi_epi16(vv, kgv));
        const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i *>(y + x));
        bgra8Shared(_mm_unpacklo_epi8(luma, zero), _mm_unpacklo_epi16(rv, rv), _mm_unpacklo_epi16(guv, guv),
                    _mm_unpacklo_epi16(bu, bu), o + 4 * x);
        bgra8Shared(_mm_unpackhi_epi8(luma, zero), _mm_unpackhi_epi16(rv, rv), _mm_unpackhi_epi16(guv, guv),
                    _mm_unpackhi_epi16(bu, bu), o + 4 * x + 32);
    }
#endif
    // x is even on entry, so u[x / 2] serves pixels 2k and 2k + 1; with odd w, the last pixel
    // takes chroma sample (w - 1) / 2.
    for (; x < w; x++)
        pixel(y[x], u[x / 2], v[x / 2], o + 4 * x);
}

#if VELKOR_AVX2_ROW
// Eight chroma shares, each doubled for its two pixels.
__attribute__((target("avx2"))) inline __m256i both(__m128i s)
{
    // _mm256_set_m128i takes the high half first. The result's low half holds samples 0-3 doubled
    // (pixels 0-7) and its high half samples 4-7 (pixels 8-15), matching the luma's zero-extended
    // order.
    return _mm256_set_m128i(_mm_unpackhi_epi16(s, s), _mm_unpacklo_epi16(s, s));
}

// The same row, 16 pixels a step, for processors with AVX2.
__attribute__((target("avx2"))) void convertRowAvx2(const uint8_t *y, const uint8_t *u, const uint8_t *v, uint8_t *o,
                                                    int w)
{
    const __m128i c128 = _mm_set1_epi16(128), krv = _mm_set1_epi16(K_RV), kgu = _mm_set1_epi16(K_GU),
                  kgv = _mm_set1_epi16(K_GV), kbu = _mm_set1_epi16(K_BU);
    const __m256i y16 = _mm256_set1_epi16(16), four = _mm256_set1_epi16(4), ky = _mm256_set1_epi16(K_Y),
                  alpha = _mm256_set1_epi8(-1);
    int x = 0;
    // Each step reads 8 chroma bytes and 16 luma bytes; all lanes stay in pixel order until the
    // packing below.
    for (; x + 16 <= w; x += 16) {
        const __m128i cu = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(u + x / 2)));
        const __m128i cv = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(v + x / 2)));
        const __m128i uu = _mm_slli_epi16(_mm_sub_epi16(cu, c128), 6), vv = _mm_slli_epi16(_mm_sub_epi16(cv, c128), 6);
        const __m256i rv = both(_mm_mulhi_epi16(vv, krv)), bu = both(_mm_mulhi_epi16(uu, kbu));
        const __m256i guv = both(_mm_add_epi16(_mm_mulhi_epi16(uu, kgu), _mm_mulhi_epi16(vv, kgv)));
        const __m256i luma = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(y + x)));
        const __m256i c = _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(luma, y16), 6), ky);
        const __m256i r = _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(c, rv), four), 3);
        const __m256i g = _mm256_srai_epi16(_mm256_add_epi16(_mm256_sub_epi16(c, guv), four), 3);
        const __m256i bl = _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(c, bu), four), 3);
        // Packing works within each 128-bit half: pixels 0-3 and 8-11, then 4-7 and 12-15.
        const __m256i bg = _mm256_unpacklo_epi8(_mm256_packus_epi16(bl, bl), _mm256_packus_epi16(g, g));
        const __m256i ra = _mm256_unpacklo_epi8(_mm256_packus_epi16(r, r), alpha);
        const __m256i lo = _mm256_unpacklo_epi16(bg, ra), hi = _mm256_unpackhi_epi16(bg, ra);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o + 4 * x), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o + 4 * x + 32), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    // The remaining pixels start at an even x, so halving it still points at their chroma.
    if (x < w)
        convertRow(y + x, u + x / 2, v + x / 2, o + 4 * x, w - x);
}

// 32 pixels of one row as BGRA from their luma (32 bytes) and chroma shares: each share holds
// 8 chroma samples' values doubled for their pixels, `lo` for pixels 0-7 and 16-23 and `hi`
// for 8-15 and 24-31, the order the byte unpacking gives the luma in within 128-bit halves.
// The halves are stored as they are, in place of a lane-crossing permute.
__attribute__((target("avx2"))) inline void bgra32(__m256i luma, const __m256i (&rv)[2], const __m256i (&guv)[2],
                                                   const __m256i (&bu)[2], uint8_t *o)
{
    const __m256i zero = _mm256_setzero_si256(), y16 = _mm256_set1_epi16(16), four = _mm256_set1_epi16(4),
                  ky = _mm256_set1_epi16(K_Y), alpha = _mm256_set1_epi8(-1);
    __m256i r[2], g[2], b[2];
    for (int i = 0; i < 2; i++) {
        // Unpacking luma with zero works within each half: i = 0 gives pixels 0-7 | 16-23 and i =
        // 1 gives 8-15 | 24-31, the same order as rv[i], guv[i] and bu[i].
        const __m256i y = i == 0 ? _mm256_unpacklo_epi8(luma, zero) : _mm256_unpackhi_epi8(luma, zero);
        const __m256i c = _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(y, y16), 6), ky);
        r[i] = _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(c, rv[i]), four), 3);
        g[i] = _mm256_srai_epi16(_mm256_add_epi16(_mm256_sub_epi16(c, guv[i]), four), 3);
        b[i] = _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(c, bu[i]), four), 3);
    }
    // Bytes of pixels 0-15 | 16-31, in order.
    const __m256i r8 = _mm256_packus_epi16(r[0], r[1]), g8 = _mm256_packus_epi16(g[0], g[1]),
                  b8 = _mm256_packus_epi16(b[0], b[1]);
    // Interleaving per half gives the B, G bytes of pixels 0-7 | 16-23 in bgLo and 8-15 | 24-31 in
    // bgHi; raLo and raHi do the same for R and 255.
    const __m256i bgLo = _mm256_unpacklo_epi8(b8, g8), bgHi = _mm256_unpackhi_epi8(b8, g8);
    const __m256i raLo = _mm256_unpacklo_epi8(r8, alpha), raHi = _mm256_unpackhi_epi8(r8, alpha);
    const __m256i q[4] = {_mm256_unpacklo_epi16(bgLo, raLo), _mm256_unpackhi_epi16(bgLo, raLo),
                          _mm256_unpacklo_epi16(bgHi, raHi), _mm256_unpackhi_epi16(bgHi, raHi)};
    for (int k = 0; k < 4; k++) { // q[k]: pixels 4k..4k+3 | 16+4k..
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 16 * k), _mm256_castsi256_si128(q[k]));
        // The high half belongs 64 bytes further on, where pixel 16 + 4k starts at four bytes per
        // pixel.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 64 + 16 * k), _mm256_extracti128_si256(q[k], 1));
    }
}

// Two rows that share their chroma row (the second may be absent: y1 null), 32 pixels a step:
// each chroma sample's shares are worked out once for its four pixels.
__attribute__((target("avx2"))) void convertRowsAvx2(const uint8_t *y0, const uint8_t *y1, const uint8_t *u,
                                                     const uint8_t *v, uint8_t *o0, uint8_t *o1, int w)
{
    const __m256i c128 = _mm256_set1_epi16(128), krv = _mm256_set1_epi16(K_RV), kgu = _mm256_set1_epi16(K_GU),
                  kgv = _mm256_set1_epi16(K_GV), kbu = _mm256_set1_epi16(K_BU);
    int x = 0;
    for (; x + 32 <= w; x += 32) {
        // Reads 16 chroma bytes per 32 pixels, zero-extended into lanes 0-7 | 8-15.
        const __m256i cu = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(u + x / 2)));
        const __m256i cv = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(v + x / 2)));
        const __m256i uu = _mm256_slli_epi16(_mm256_sub_epi16(cu, c128), 6);
        const __m256i vv = _mm256_slli_epi16(_mm256_sub_epi16(cv, c128), 6);
        const __m256i rv = _mm256_mulhi_epi16(vv, krv), bu = _mm256_mulhi_epi16(uu, kbu);
        const __m256i guv = _mm256_add_epi16(_mm256_mulhi_epi16(uu, kgu), _mm256_mulhi_epi16(vv, kgv));
        // Unpacking a share with itself in each half doubles samples 0-3 | 8-11 into [0] and 4-7 |
        // 12-15 into [1], the pixel order bgra32 expects.
        const __m256i rv2[2] = {_mm256_unpacklo_epi16(rv, rv), _mm256_unpackhi_epi16(rv, rv)};
        const __m256i guv2[2] = {_mm256_unpacklo_epi16(guv, guv), _mm256_unpackhi_epi16(guv, guv)};
        const __m256i bu2[2] = {_mm256_unpacklo_epi16(bu, bu), _mm256_unpackhi_epi16(bu, bu)};
        bgra32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(y0 + x)), rv2, guv2, bu2, o0 + 4 * x);
        // When y1 is null only the first row is written, and o1 is left alone.
        if (y1)
            bgra32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(y1 + x)), rv2, guv2, bu2, o1 + 4 * x);
    }
    // Finishes the remaining pixels of each row with the 16-pixel routine, which ends in
    // convertRow.
    if (x < w) {
        convertRowAvx2(y0 + x, u + x / 2, v + x / 2, o0 + 4 * x, w - x);
        if (y1)
            convertRowAvx2(y1 + x, u + x / 2, v + x / 2, o1 + 4 * x, w - x);
    }
}
#endif

// Converts each row separately and recomputes the chroma shares for the second row; o1 is
// untouched when y1 is null.
void convertRows(const uint8_t *y0, const uint8_t *y1, const uint8_t *u, const uint8_t *v, uint8_t *o0, uint8_t *o1,
                 int w)
{
    convertRow(y0, u, v, o0, w);
    if (y1)
        convertRow(y1, u, v, o1, w);
}

using ConvertFn = void (*)(const uint8_t *, const uint8_t *, const uint8_t *, const uint8_t *, uint8_t *, uint8_t *,
                           int);

// Chooses once between the two-row AVX2 kernel and the SSE2 or scalar pair of convertRow calls.
ConvertFn bestConvert()
{
#if VELKOR_AVX2_ROW
    if (__builtin_cpu_supports("avx2"))
        return convertRowsAvx2;
#endif
    return convertRows;
}

// Holds the kernels run uses for the vertical pass (rows) and the horizontal pass (columns).
struct ScaleFns
{
    void (*rows)(const uint8_t *const *, const uint8_t *, uint8_t *, int);
    void (*columns)(const uint8_t *, const ColumnFilter &, uint8_t *, int);
};

// Adapts mixColumnsPlain, which takes a Filter, to the ColumnFilter parameter of
// ScaleFns::columns.
void columnsPlain(const uint8_t *in, const ColumnFilter &f, uint8_t *out, int n)
{
    mixColumnsPlain(in, f, out, n);
}

#if VELKOR_SSSE3_SCALE
// Wraps mixColumnsSsse3 because a default argument does not let a five-parameter function fit a
// four-parameter pointer type.
void columnsSsse3(const uint8_t *in, const ColumnFilter &f, uint8_t *out, int n)
{
    mixColumnsSsse3(in, f, out, n);
}
#endif

// Prefers AVX2, then SSSE3, then the scalar kernels, according to the running processor.
ScaleFns bestScale()
{
#if VELKOR_AVX2_SCALE
    if (__builtin_cpu_supports("avx2"))
        return {mixRowsAvx2, mixColumnsAvx2};
#endif
#if VELKOR_SSSE3_SCALE
    if (__builtin_cpu_supports("ssse3"))
        return {mixRowsSsse3, columnsSsse3};
#endif
    return {mixRowsPlain, columnsPlain};
}

} // namespace

// Holds the filters for one source and target size. The horizontal ones carry block tables for the
// SIMD column kernels, and the vertical ones only per-row taps; luma uses full sizes and chroma
// uses halves.
struct ScaleToBgra::Taps
{
    ColumnFilter lumaX, chromaX;
    Filter lumaY, chromaY;
};

// These are defined here, where Taps is complete, as the std::unique_ptr holding it needs for
// destruction.
ScaleToBgra::ScaleToBgra() = default;
ScaleToBgra::~ScaleToBgra() = default;
ScaleToBgra::ScaleToBgra(ScaleToBgra &&) noexcept = default;
ScaleToBgra &ScaleToBgra::operator=(ScaleToBgra &&) noexcept = default;

// Scales frame f to w x h BGRA pixels at dst, with rows dstStride bytes apart. Planes 0, 1 and 2
// are read as 8-bit luma and as chroma at half width and height, rounded up.
void ScaleToBgra::run(const AVFrame *f, int w, int h, uint8_t *dst, int dstStride)
{
    // Both kernel choices are made once, at the first call, by thread-safe static initialisation.
    static const ScaleFns scaleFns = bestScale();
    static const ConvertFn convert = bestConvert();
    // Chroma sizes round up, as 4:2:0 planes do: a 1279-wide frame has 640 chroma columns, and a
    // 5-row output takes 3 chroma rows.
    const int cw = (w + 1) / 2, ch = (h + 1) / 2, sw = (f->width + 1) / 2, sh = (f->height + 1) / 2;
    // Filters and buffers are rebuilt only on the first call or when the source or target size
    // changes. Because they are members, one object can serve only one call at a time.
    if (!taps || QSize(f->width, f->height) != from || QSize(w, h) != to) {
        from = QSize(f->width, f->height);
        to = QSize(w, h);
        taps = std::make_unique<Taps>();
        taps->lumaX.placeBlocks(f->width, w);
        taps->chromaX.placeBlocks(sw, cw);
        taps->lumaY.place(f->height, h);
        taps->chromaY.place(sh, ch);
        // Rows with room for a block's 16 samples past the last tap, and for whole blocks.
        mixed.assign(size_t(f->width + 32), 0);
        for (auto &row : lumaRow)
            row.assign(size_t(w + 32), 0);
        for (int p = 0; p < 2; p++)
            chromaRow[p].assign(size_t(cw + 32), 0);
    }
    // One row of a plane through the vertical filter, into `mixed` (its last sample repeated
    // past it for the horizontal taps), then through the horizontal one into `out`.
    auto resample = [&](int plane, int srcW, int srcH, const Filter &vert, int y, const ColumnFilter &horiz,
                        uint8_t *out, int n) {
        const uint8_t *rows[TAPS];
        for (int k = 0; k < TAPS; k++)
            rows[k] = f->data[plane] + ptrdiff_t(std::min(vert.at[size_t(y)] + k, srcH - 1)) * f->linesize[plane];
        const uint8_t *wy = vert.weight.data() + size_t(y) * TAPS;
        // mixed holds one vertically filtered row of srcW samples and is reused for each plane in
        // turn.
        scaleFns.rows(rows, wy, mixed.data(), srcW);
        // Repeating the last sample for TAPS + 16 entries covers both the scalar taps past the
        // edge and the 16-byte block loads; mixed's extra 32 entries hold them.
        for (int k = 0; k < TAPS + 16; k++)
            mixed[size_t(srcW + k)] = mixed[size_t(srcW - 1)];
        scaleFns.columns(mixed.data(), horiz, out, n);
    };
    // Rows 2k and 2k + 1 share chroma row k: they are converted together.
    for (int y = 0; y < h; y += 2) {
        // With odd h, the last output row has no partner. y1 is then passed as null, so out +
        // dstStride is not written.
        const bool pair = y + 1 < h;
        resample(0, f->width, f->height, taps->lumaY, y, taps->lumaX, lumaRow[0].data(), w);
        if (pair)
            resample(0, f->width, f->height, taps->lumaY, y + 1, taps->lumaX, lumaRow[1].data(), w);
        for (int p = 0; p < 2; p++)
            resample(p + 1, sw, sh, taps->chromaY, y / 2, taps->chromaX, chromaRow[p].data(), cw);
        uint8_t *out = dst + ptrdiff_t(y) * dstStride;
        convert(lumaRow[0].data(), pair ? lumaRow[1].data() : nullptr, chromaRow[0].data(), chromaRow[1].data(), out,
                out + dstStride, w);
    }
}

} // namespace media
} // namespace qvemu
