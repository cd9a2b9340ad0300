// The few functions of the spectrum whose C libraries differ in the last bit (glibc natively,
// musl in the page's WebAssembly module): computed here from +, -, *, /, sqrt, nearbyint and exp
// alone, so that the command and the page give the same spectrum bit for bit. (exp is the same
// in both where glibc's variants that fuse multiply and add are not chosen, as the page's tests
// run it.) Each is within a few units in the last place of the exact value over the arguments
// the spectrum uses.
#pragma once

namespace alpharange::ion_beam {

// sin x and cos x for |x| up to 1e6 radians: the argument reduced by pi/2 in two parts (the
// first with 33 bits, so that k times it is exact), then Taylor polynomials on [-pi/4, pi/4].
double Sine(double x);
double Cosine(double x);

// The complementary error function, erfc x = 2/sqrt(pi) int_x^inf exp(-t^2) dt: from 0 to 6 a
// Taylor polynomial of degree 13 about the middle of each interval of width 1/16 (its terms from
// the Hermite polynomials, erfc's derivatives), which the first call computes; beyond, the
// continued fraction of Laplace; erfc(-x) = 2 - erfc(x). Within 4.5e-16 of the exact value, and
// 1.2e-14 of it relatively, everywhere.
double Erfc(double x);

}  // namespace alpharange::ion_beam
