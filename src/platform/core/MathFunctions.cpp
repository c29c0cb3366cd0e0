// The game's own sine, cosine, tangent, arc sine, arc cosine and arc tangent, under the C library's names.
//
// glibc (the native build) and musl (Emscripten's C library) round these differently in the last bit, and
// the physics multiplies such a bit into every later step, so the same run drifted apart between desktop and
// browser. Defined here with C linkage, they replace the C library's in every caller: our code, glm, and
// Bullet (the native executable exports them, so its calls from Debian's shared libraries bind here; the web
// build links this object before libc). See "One set of maths functions" in docs/ARCHITECTURE.md.
//
// Everything is evaluated in double with plain IEEE operations in a fixed order: no fused multiply-add (this
// file is built with -ffp-contract=off), no long double, no call into the C library. The only operation
// taken from the hardware beyond + - * / is the square root, which IEEE 754 rounds exactly. So both builds
// compute the same bits. A float function's value is found to about 2^-52 and rounded once, so it is the
// correctly rounded float unless the exact value lies within some 2^-28 of an ulp of a rounding midpoint
// (bench/MathSweep finds none in millions): the values a compiler folds for constant arguments elsewhere
// (with MPFR, in Debian's Bullet) are the same. sin and cos of a double carry the reduced argument as a
// pair of doubles and are within one unit in the last place.
//
// Constants: pi and 2/pi from Machin's formula and the arc tangents of k/16 from Euler's series, in exact
// rational arithmetic, each split into the nearest double and the nearest double to the rest. The
// polynomials are Taylor series cut where the next term is below 2^-57 of the result on their interval.

#include <cstdint>
#include <type_traits>

namespace {

using u64 = std::uint64_t;
__extension__ typedef unsigned __int128 u128;

constexpr double kPiHi = 0x1.921fb54442d18p+1;
constexpr double kPiLo = 0x1.1a62633145c07p-53;
constexpr double kHalfPiHi = 0x1.921fb54442d18p+0;
constexpr double kHalfPiLo = 0x1.1a62633145c07p-54;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in pieces of 33 bits, so that k times one of the first three is exact for k < 2^20.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2ep-69;
constexpr double kHalfPi4 = 0x1.b839a252049c1p-104;
constexpr double kShortReductionLimit = 0x1p20;

// The binary digits of 2/pi, 1280 of them, most significant first: enough for any double's reduction.
constexpr u64 kTwoOverPiBits[] = {
    0xA2F9836E4E441529, 0xFC2757D1F534DDC0, 0xDB6295993C439041, 0xFE5163ABDEBBC561, 0xB7246E3A424DD2E0,
    0x06492EEA09D1921C, 0xFE1DEB1CB129A73E, 0xE88235F52EBB4484, 0xE99C7026B45F7E41, 0x3991D639835339F4,
    0x9C845F8BBDF9283B, 0x1FF897FFDE05980F, 0xEF2F118B5A0A6D1F, 0x6D367ECF27CB09B7, 0x4F463F669E5FEA2D,
    0x7527BAC7EBE5F17B, 0x3D0739F78A5292EA, 0x6BFB5FB11F8D5D08, 0x56033046FC7B6BAB, 0xF0CFBC209AF4361D,
};

// atan(k/16) for k = 0..16, high and low parts.
constexpr double kAtanSixteenthsHi[] = {
    0.0,
    0x1.ff55bb72cfdeap-5,
    0x1.fd5ba9aac2f6ep-4,
    0x1.7b97b4bce5b02p-3,
    0x1.f5b75f92c80ddp-3,
    0x1.362773707ebccp-2,
    0x1.6f61941e4def1p-2,
    0x1.a64eec3cc23fdp-2,
    0x1.dac670561bb4fp-2,
    0x1.0657e94db30d0p-1,
    0x1.1e00babdefeb4p-1,
    0x1.345f01cce37bbp-1,
    0x1.4978fa3269ee1p-1,
    0x1.5d58987169b18p-1,
    0x1.700a7c5784634p-1,
    0x1.819d0b7158a4dp-1,
    0x1.921fb54442d18p-1,
};
constexpr double kAtanSixteenthsLo[] = {
    0.0,
    -0x1.c934d86d23f1dp-60,
    -0x1.cd37686760c17p-59,
    0x1.347b0b4f881cap-58,
    0x1.8ab6e3cf7afbdp-57,
    -0x1.963a544b672d8p-57,
    -0x1.c63aae6f6e918p-56,
    -0x1.24dec1b50b7ffp-56,
    0x1.a2b7f222f65e2p-56,
    -0x1.d5b495f6349e6p-56,
    -0x1.928df287a668fp-58,
    0x1.1021137c71102p-55,
    0x1.2419a87f2a458p-56,
    0x1.0028e4bc5e7cap-57,
    -0x1.8c34d25aadef6p-56,
    -0x1.bf76229d3b917p-56,
    0x1.1a62633145c07p-55,
};

// A value as the unevaluated sum hi + lo, |lo| at most half an ulp of hi.
struct Pair {
  double hi;
  double lo;
};

// x reduced by a whole number of quarter turns: x = quadrant * pi/2 + r, |r| about pi/4 at most. r is a pair
// for a double's argument, one double for a float's.
template <typename Remainder>
struct Reduction {
  Remainder r;
  unsigned quadrant;
};
using Reduced = Reduction<Pair>;

// std::bit_cast is missing from the web build's libc++ 13; both compilers have the built-in.
u64 bitsOf(double x) { return __builtin_bit_cast(u64, x); }
double fromBits(u64 bits) { return __builtin_bit_cast(double, bits); }

constexpr u64 kSignBit = u64{1} << 63;
constexpr u64 kInfinityBits = u64{0x7FF} << 52;

bool isNan(double x) { return (bitsOf(x) & ~kSignBit) > kInfinityBits; }
bool isInfinite(double x) { return (bitsOf(x) & ~kSignBit) == kInfinityBits; }
double absolute(double x) { return fromBits(bitsOf(x) & ~kSignBit); }
bool signBit(double x) { return (bitsOf(x) >> 63) != 0; }
double withSign(double magnitude, bool negative) { return negative ? -magnitude : magnitude; }
double powerOfTwo(int exponent) { return fromBits(static_cast<u64>(exponent + 1023) << 52); }
double quietNan() { return fromBits(u64{0x7FF8000000000000}); }

// Round to the nearest integer, ties to even, for |x| < 2^51.
double nearestInteger(double x) {
  constexpr double shifter = 0x1.8p52;
  return (x + shifter) - shifter;
}

Pair twoSum(double a, double b) {
  double s = a + b;
  double bb = s - a;
  double err = (a - (s - bb)) + (b - bb);
  return {s, err};
}

// For |a| >= |b| (or a == 0).
Pair fastTwoSum(double a, double b) {
  double s = a + b;
  return {s, b - (s - a)};
}

// The exact product a * b as a pair (Dekker's, without fused multiply-add). Needs |a|, |b| below 2^995.
Pair twoProduct(double a, double b) {
  constexpr double splitter = 0x1p27 + 1.0;
  double ca = splitter * a;
  double aHi = ca - (ca - a);
  double aLo = a - aHi;
  double cb = splitter * b;
  double bHi = cb - (cb - b);
  double bLo = b - bHi;
  double p = a * b;
  double err = ((aHi * bHi - p) + aHi * bLo + aLo * bHi) + aLo * bLo;
  return {p, err};
}

// 64 digits of 2/pi starting at digit `first` (digit 1 is the first after the binary point); digits before
// the point are zeros.
u64 twoOverPiDigits(int first) {
  if (first < 1) {
    if (first + 63 < 1) return 0;
    return twoOverPiDigits(1) >> (1 - first);
  }
  unsigned index = static_cast<unsigned>(first - 1);
  unsigned word = index / 64;
  unsigned shift = index % 64;
  u64 value = kTwoOverPiBits[word] << shift;
  if (shift != 0) value |= kTwoOverPiBits[word + 1] >> (64 - shift);
  return value;
}

// x is not 0.
unsigned leadingZeros(u64 x) { return static_cast<unsigned>(__builtin_clzll(x)); }

// Payne and Hanek's reduction for large x: x * 2/pi modulo 4 in fixed point, from the 192 digits of 2/pi
// that matter for x's exponent (the earlier ones only add multiples of 4, the later ones less than 2^-130).
Reduced reduceLarge(double ax) {
  u64 bits = bitsOf(ax);
  int exponent = static_cast<int>(bits >> 52) - 1075;
  u64 mantissa = (bits & ((u64{1} << 52) - 1)) | (u64{1} << 52);
  int first = exponent - 1;
  u64 w2 = twoOverPiDigits(first);
  u64 w1 = twoOverPiDigits(first + 64);
  u64 w0 = twoOverPiDigits(first + 128);
  // mantissa * (w2:w1:w0) modulo 2^192: two integer bits (the quadrant) over 190 bits of fraction.
  u128 p0 = static_cast<u128>(mantissa) * w0;
  u128 p1 = static_cast<u128>(mantissa) * w1 + static_cast<u64>(p0 >> 64);
  u128 p2 = static_cast<u128>(mantissa) * w2 + static_cast<u64>(p1 >> 64);
  u64 r2 = static_cast<u64>(p2);
  u64 r1 = static_cast<u64>(p1);
  u64 r0 = static_cast<u64>(p0);
  unsigned quadrant = static_cast<unsigned>(r2 >> 62);
  r2 &= (u64{1} << 62) - 1;
  bool negative = false;
  if ((r2 >> 61) != 0) {
    // A fraction of a half or more: round up to the next quadrant and take 1 - fraction, negated.
    ++quadrant;
    negative = true;
    r0 = ~r0 + 1;
    r1 = ~r1 + (r0 == 0 ? 1 : 0);
    r2 = (~r2 + ((r0 == 0 && r1 == 0) ? 1 : 0)) & ((u64{1} << 62) - 1);
  }
  // Normalize so the leading one is bit 63 of r2; the fraction is (r2:r1:r0) * 2^(-190 - shift), bit 63 of r2
  // worth 2^(-1 - shift).
  unsigned shift = 0;
  while (r2 == 0) {
    if (r1 == 0 && r0 == 0) return {{0.0, 0.0}, quadrant & 3};
    r2 = r1;
    r1 = r0;
    r0 = 0;
    shift += 64;
  }
  unsigned lz = leadingZeros(r2);
  if (lz != 0) {
    r2 = (r2 << lz) | (r1 >> (64 - lz));
    r1 = (r1 << lz) | (r0 >> (64 - lz));
  }
  int scale = -static_cast<int>(shift + lz);
  double hi = static_cast<double>(r2 & ~u64{0x7FF}) * powerOfTwo(scale - 62);
  double lo = (static_cast<double>(r2 & 0x7FF) * 0x1p64 + static_cast<double>(r1)) * powerOfTwo(scale - 126);
  // From quarter turns to radians.
  Pair product = twoProduct(hi, kHalfPiHi);
  double rest = product.lo + (hi * kHalfPiLo + lo * kHalfPiHi);
  Pair r = fastTwoSum(product.hi, rest);
  if (negative) r = {-r.hi, -r.lo};
  return {r, quadrant & 3};
}

// ax finite and not negative.
Reduced reduce(double ax) {
  if (ax <= kQuarterPi) return {{ax, 0.0}, 0};
  if (ax >= kShortReductionLimit) return reduceLarge(ax);
  // Cody and Waite's: the first piece's product and difference are exact, the next two products too.
  double k = nearestInteger(ax * kTwoOverPi);
  double r = ax - k * kHalfPi1;
  Pair a = twoSum(r, -(k * kHalfPi2));
  Pair b = twoSum(a.hi, -(k * kHalfPi3));
  double lo = (a.lo + b.lo) - k * kHalfPi4;
  return {fastTwoSum(b.hi, lo), static_cast<unsigned>(static_cast<u64>(k) & 3)};
}

// The same for a float's argument: the remainder as one double. Its relative error stays near 2^-52 even
// next to a multiple of pi/2 (no float below 2^20 comes within 2^-30 of one), which a float result does not
// see.
Reduction<double> reduceFloat(double ax) {
  if (ax <= kQuarterPi) return {ax, 0};
  if (ax >= kShortReductionLimit) {
    Reduced red = reduceLarge(ax);
    return {red.r.hi + red.r.lo, red.quadrant};
  }
  double k = nearestInteger(ax * kTwoOverPi);
  double r = ((ax - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
  return {r, static_cast<unsigned>(static_cast<u64>(k) & 3)};
}

// (sin(r) - r) / r^3 and (cos(r) - 1 + r^2/2) / r^4 as polynomials in z = r^2, for |r| <= about pi/4.
double sinPolynomial(double z) {
  return -0x1.5555555555555p-3 +
         z * (0x1.1111111111111p-7 +
              z * (-0x1.a01a01a01a01ap-13 +
                   z * (0x1.71de3a556c734p-19 +
                        z * (-0x1.ae64567f544e4p-26 +
                             z * (0x1.6124613a86d09p-33 + z * (-0x1.ae7f3e733b81fp-41 + z * 0x1.952c77030ad4ap-49))))));
}

double cosPolynomial(double z) {
  return 0x1.5555555555555p-5 +
         z * (-0x1.6c16c16c16c17p-10 +
              z * (0x1.a01a01a01a01ap-16 +
                   z * (-0x1.27e4fb7789f5cp-22 +
                        z * (0x1.1eed8eff8d898p-29 + z * (-0x1.93974a8c07c9dp-37 +
                                                          z * (0x1.ae7f3e733b81fp-45 + z * -0x1.6827863b97d97p-53))))));
}

// sin(hi + lo) for |hi + lo| <= about pi/4.
double sinKernel(Pair x) {
  double z = x.hi * x.hi;
  double tail = x.hi * z * sinPolynomial(z);
  return x.hi + (tail + x.lo * (1.0 - 0.5 * z));
}

// cos(hi + lo) for |hi + lo| <= about pi/4: 1 - z/2 is summed with its rounding error kept.
double cosKernel(Pair x) {
  double z = x.hi * x.hi;
  double half = 0.5 * z;
  double w = 1.0 - half;
  double tail = z * z * cosPolynomial(z) - x.hi * x.lo;
  return w + (((1.0 - w) - half) + tail);
}

// The same for a float's remainder, to about 2^-53.
double sinKernel(double r) {
  double z = r * r;
  return r + r * z * sinPolynomial(z);
}

double cosKernel(double r) {
  double z = r * r;
  return (1.0 - 0.5 * z) + z * z * cosPolynomial(z);
}

template <typename Remainder>
Reduction<Remainder> reduceTo(double ax) {
  if constexpr (std::is_same_v<Remainder, double>) {
    return reduceFloat(ax);
  } else {
    return reduce(ax);
  }
}

// sin(quadrant * pi/2 + r) from the kernels of r; cos is the sine a quadrant on.
double sineOfQuadrant(unsigned quadrant, double sinOfR, double cosOfR) {
  double value = (quadrant & 1) != 0 ? cosOfR : sinOfR;
  return (quadrant & 2) != 0 ? -value : value;
}

// The trigonometric functions of a double (Remainder = Pair) or of a float (Remainder = double).
template <typename Remainder>
double sine(double x) {
  if (isNan(x) || isInfinite(x)) return x - x;
  Reduction<Remainder> red = reduceTo<Remainder>(absolute(x));
  double s = (red.quadrant & 1) != 0 ? cosKernel(red.r) : sinKernel(red.r);
  if ((red.quadrant & 2) != 0) s = -s;
  return signBit(x) ? -s : s;
}

template <typename Remainder>
double cosine(double x) {
  if (isNan(x) || isInfinite(x)) return x - x;
  Reduction<Remainder> red = reduceTo<Remainder>(absolute(x));
  double c = (red.quadrant & 1) != 0 ? sinKernel(red.r) : cosKernel(red.r);
  return ((red.quadrant + 1) & 2) != 0 ? -c : c;
}

template <typename Remainder>
void sineAndCosine(double x, double* sinOut, double* cosOut) {
  if (isNan(x) || isInfinite(x)) {
    *sinOut = x - x;
    *cosOut = x - x;
    return;
  }
  Reduction<Remainder> red = reduceTo<Remainder>(absolute(x));
  double s = sinKernel(red.r);
  double c = cosKernel(red.r);
  double sinValue = sineOfQuadrant(red.quadrant, s, c);
  *sinOut = signBit(x) ? -sinValue : sinValue;
  *cosOut = sineOfQuadrant(red.quadrant + 1, s, c);
}

template <typename Remainder>
double tangent(double x) {
  if (isNan(x) || isInfinite(x)) return x - x;
  Reduction<Remainder> red = reduceTo<Remainder>(absolute(x));
  double s = sinKernel(red.r);
  double c = cosKernel(red.r);
  double t = (red.quadrant & 1) != 0 ? -c / s : s / c;
  return signBit(x) ? -t : t;
}

// atan(u) - u for |u| <= 1/32 (+ rounding), terms to u^13.
double atanSmallTail(double u) {
  double z = u * u;
  return u * z *
         (-0x1.5555555555555p-2 +
          z * (0x1.999999999999ap-3 +
               z * (-0x1.2492492492492p-3 +
                    z * (0x1.c71c71c71c71cp-4 + z * (-0x1.745d1745d1746p-4 + z * 0x1.3b13b13b13b14p-4)))));
}

// atan(t) - t for 0 <= t <= 1/8 (+ rounding), terms to t^21.
double atanEighthTail(double t) {
  double z = t * t;
  double poly = -0x1.5555555555555p-2 +
                z * (0x1.999999999999ap-3 +
                     z * (-0x1.2492492492492p-3 +
                          z * (0x1.c71c71c71c71cp-4 +
                               z * (-0x1.745d1745d1746p-4 +
                                    z * (0x1.3b13b13b13b14p-4 +
                                         z * (-0x1.1111111111111p-4 +
                                              z * (0x1.e1e1e1e1e1e1ep-5 +
                                                   z * (-0x1.af286bca1af28p-5 + z * 0x1.8618618618618p-5))))))));
  return t * z * poly;
}

// atan(t) for 0 <= t <= 1, to about 2^-52 (a float's arc tangent needs no more).
double atanOfUnit(double t) {
  if (t <= 0.125) return t + atanEighthTail(t);
  // atan(t) = atan(c) + atan(u) with c = k/16 and u = (t - c) / (1 + t c), |u| <= 1/32; t - c is exact.
  int k = static_cast<int>(nearestInteger(t * 16.0));
  double c = k * 0.0625;
  double u = (t - c) / (1.0 + t * c);
  return kAtanSixteenthsHi[k] + (u + (kAtanSixteenthsLo[k] + atanSmallTail(u)));
}

// atan2 of two floats. Their quotient in double is within 2^-53 and never underflows or overflows.
double arcTangent2(double y, double x) {
  if (isNan(x) || isNan(y)) return x + y;
  bool negativeY = signBit(y);
  bool negativeX = signBit(x);
  double ay = absolute(y);
  double ax = absolute(x);
  if (ay == 0.0) return withSign(negativeX ? kPiHi : 0.0, negativeY);
  if (isInfinite(ax)) {
    if (isInfinite(ay)) return withSign(negativeX ? 3.0 * kQuarterPi : kQuarterPi, negativeY);
    return withSign(negativeX ? kPiHi : 0.0, negativeY);
  }
  if (ax == 0.0 || isInfinite(ay)) return withSign(kHalfPiHi, negativeY);
  double angle = ay > ax ? (kHalfPiHi - atanOfUnit(ax / ay)) + kHalfPiLo : atanOfUnit(ay / ax);
  if (negativeX) angle = (kPiHi - angle) + kPiLo;
  return negativeY ? -angle : angle;
}

// asin and acos of a float: 1 - x^2 is exact in double for |x| >= 2^-3 and harmlessly rounded below.
double arcSine(double x) {
  if (isNan(x)) return x + x;
  if (absolute(x) > 1.0) return quietNan();
  return arcTangent2(x, __builtin_sqrt(1.0 - x * x));
}

double arcCosine(double x) {
  if (isNan(x)) return x + x;
  if (absolute(x) > 1.0) return quietNan();
  return arcTangent2(__builtin_sqrt(1.0 - x * x), x);
}

}  // namespace

// The C library's names. No header declares them here: <math.h> would be included for nothing but
// declarations that glibc marks noexcept and musl does not, which would clash with these definitions.
extern "C" {

float sinf(float x) { return static_cast<float>(sine<double>(x)); }
float cosf(float x) { return static_cast<float>(cosine<double>(x)); }
float tanf(float x) { return static_cast<float>(tangent<double>(x)); }
void sincosf(float x, float* sinOut, float* cosOut) {
  double s = 0.0;
  double c = 0.0;
  sineAndCosine<double>(x, &s, &c);
  *sinOut = static_cast<float>(s);
  *cosOut = static_cast<float>(c);
}
float asinf(float x) { return static_cast<float>(arcSine(x)); }
float acosf(float x) { return static_cast<float>(arcCosine(x)); }
float atan2f(float y, float x) { return static_cast<float>(arcTangent2(y, x)); }

double sin(double x) { return sine<Pair>(x); }
double cos(double x) { return cosine<Pair>(x); }
void sincos(double x, double* sinOut, double* cosOut) { sineAndCosine<Pair>(x, sinOut, cosOut); }

}  // extern "C"
