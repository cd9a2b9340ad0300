// Elastic scattering of a projectile of mass m1 off a target atom of mass m2 at rest: the
// kinematic factor, the centre-of-mass angle, and the exit angle of a scattering geometry.
#pragma once

#include <optional>
#include <utility>

namespace alpharange::ion_beam {

// The kinematic factors K = E1/E0 at laboratory angle theta (radians, 0 to pi) (Eq. 1 of
// docs/ion_beam.md):
//     K = [(sqrt(m2^2 - m1^2 sin^2 theta) +- m1 cos theta) / (m1 + m2)]^2.
// For m1 < m2 the + root alone; for m1 > m2 both roots where sin theta <= m2 / m1 (none beyond,
// first the larger), and for m1 == m2 the + root below pi/2.
struct KinematicFactors {
    int count = 0;
    double k[2] = {0, 0};
};
KinematicFactors KinematicFactor(double m1, double m2, double theta);

// The centre-of-mass angle of laboratory angle theta for the solution of KinematicFactor with
// factor k: from tan theta = sin t / (cos t + m1 / m2).
double CentreOfMassAngle(double m1, double m2, double theta, double k);
// sin(t/2) of that angle t, from its cosine: what the screening needs, without an arctangent.
double CentreOfMassHalfAngleSine(double m1, double m2, double theta, double k);

// How the detector sees the sample. The incidence angle alpha is between the beam and the
// sample's inward normal, the exit angle beta between the normal and the path to the detector,
// both from 0 to pi/2. In IBM geometry beam, normal and detector lie in one plane (beta = |pi -
// theta - alpha|); in Cornell geometry the tilt axis lies in the scattering plane (cos beta =
// -cos theta cos alpha); in general the detector lies at azimuth phi about the beam from the
// plane of beam and normal: cos beta = -cos theta cos alpha + sin theta sin alpha cos phi (phi
// = 0 is IBM, pi/2 Cornell).
enum class Geometry { Ibm, Cornell, General };
double ExitAngle(Geometry geometry, double theta, double alpha, double phi = 0);
// cos beta, which the spectrum's paths take (without the arccosine and back).
double ExitCosine(Geometry geometry, double theta, double alpha, double phi = 0);

// The sines and cosines here and in the cross section are ion_beam/portable_math.h's, so that
// every build gives the same bits.

}  // namespace alpharange::ion_beam
