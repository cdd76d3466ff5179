#include "halve_convert.h"

#include <cstddef>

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

inline int mulhi(int a, int k)
{
    return (a * k) >> 16; // as _mm_mulhi_epi16 (arithmetic shift)
}

inline uint8_t clamp255(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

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
    if ((x & 63) == 0) {
        _mm_prefetch(reinterpret_cast<const char *>(u + aheadC + x), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char *>(v + aheadC + x), _MM_HINT_T0);
    }
#else
    (void)a, (void)b, (void)u, (void)v, (void)x, (void)ahead, (void)aheadC;
#endif
}

void row(const uint8_t *a, const uint8_t *b, const uint8_t *u, const uint8_t *v, uint8_t *o, int w,
         ptrdiff_t ahead, ptrdiff_t aheadC)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi16(0x00FF), one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
    const __m128i y16 = _mm_set1_epi16(16), c128 = _mm_set1_epi16(128), four = _mm_set1_epi16(4);
    const __m128i ky = _mm_set1_epi16(K_Y), krv = _mm_set1_epi16(K_RV), kgu = _mm_set1_epi16(K_GU),
                  kgv = _mm_set1_epi16(K_GV), kbu = _mm_set1_epi16(K_BU), alpha = _mm_set1_epi8(-1);
    for (; x + 8 <= w; x += 8) {
        if ((x & 31) == 0)
            prefetchAhead(a, b, u, v, x, ahead, aheadC);
        __m128i vert = _mm_avg_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a + 2 * x)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 2 * x)));
        __m128i y = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_and_si128(vert, low), _mm_srli_epi16(vert, 8)), one), 1);
        __m128i cu = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(u + x)), zero);
        __m128i cv = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(v + x)), zero);
        __m128i c = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(y, y16), 6), ky);
        __m128i uu = _mm_slli_epi16(_mm_sub_epi16(cu, c128), 6), vv = _mm_slli_epi16(_mm_sub_epi16(cv, c128), 6);
        __m128i r = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(c, _mm_mulhi_epi16(vv, krv)), four), 3);
        __m128i g = _mm_srai_epi16(
            _mm_add_epi16(_mm_sub_epi16(_mm_sub_epi16(c, _mm_mulhi_epi16(uu, kgu)), _mm_mulhi_epi16(vv, kgv)), four), 3);
        __m128i bl = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(c, _mm_mulhi_epi16(uu, kbu)), four), 3);
        __m128i bg = _mm_unpacklo_epi8(_mm_packus_epi16(bl, bl), _mm_packus_epi16(g, g));
        __m128i ra = _mm_unpacklo_epi8(_mm_packus_epi16(r, r), alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 4 * x), _mm_unpacklo_epi16(bg, ra));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 4 * x + 16), _mm_unpackhi_epi16(bg, ra));
    }
#endif
    for (; x < w; x++) {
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
    for (; x + 16 <= w; x += 16) {
        if ((x & 31) == 0)
            prefetchAhead(a, b, u, v, x, ahead, aheadC);
        __m256i vert = _mm256_avg_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + 2 * x)),
                                       _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b + 2 * x)));
        __m256i y = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(_mm256_and_si256(vert, low), _mm256_srli_epi16(vert, 8)), one), 1);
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
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o + 4 * x), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o + 4 * x + 32), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    if (x < w)
        row(a + 2 * x, b + 2 * x, u + x, v + x, o + 4 * x, w - x, 0, 0);
}
#endif

using RowFn = void (*)(const uint8_t *, const uint8_t *, const uint8_t *, const uint8_t *, uint8_t *, int, ptrdiff_t,
                       ptrdiff_t);

RowFn bestRow()
{
#if VELKOR_AVX2_ROW
    if (__builtin_cpu_supports("avx2"))
        return rowAvx2;
#endif
    return row;
}

} // namespace

bool canHalveToBgra(const AVFrame *f)
{
    const bool limited = f->color_range != AVCOL_RANGE_JPEG && f->format == AV_PIX_FMT_YUV420P;
    const bool bt601 = f->colorspace == AVCOL_SPC_UNSPECIFIED || f->colorspace == AVCOL_SPC_BT470BG ||
                       f->colorspace == AVCOL_SPC_SMPTE170M;
    return limited && bt601 && f->width >= 2 && f->height >= 2;
}

void halveToBgra(const AVFrame *f, uint8_t *dst, int dstStride)
{
    static const RowFn rowFn = bestRow();
    const int w = f->width / 2, h = f->height / 2;
    const ptrdiff_t ahead = 2 * ptrdiff_t(f->linesize[0]), aheadC = f->linesize[1];
    for (int y = 0; y < h; y++) {
        const bool last = y + 1 == h;
        rowFn(f->data[0] + 2 * y * f->linesize[0], f->data[0] + (2 * y + 1) * f->linesize[0],
              f->data[1] + y * f->linesize[1], f->data[2] + y * f->linesize[2], dst + y * dstStride, w,
              last ? 0 : ahead, last ? 0 : aheadC);
    }
}

} // namespace media
} // namespace qvemu
