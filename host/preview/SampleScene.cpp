/*
 * Builds the sample scene's camera rays, intersections and background. A ray is taken into the
 * object's frame by the transpose of a row rotation and met analytically with a unit sphere, an
 * axis-aligned cube or a bounded plane; the local hit is then rotated back to world space.
 * setObject fills rotation_, which intersect reads, so the constructor calls it. The camera basis
 * is rebuilt from the camera fields on every cameraRay call, and the checker background is
 * computed in pixel space rather than from the ray.
 */
#include "SampleScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "SampleLights.h"

namespace {

// Hits closer than this to the ray origin are the surface the ray starts on.
constexpr float kMinHitDistance = 1e-4f;
// Squared length below which the camera's up vector is taken as parallel to its view.
constexpr float kMinCrossSquared = 1e-12f;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

constexpr float kCubeHalfEdge = 0.75f;
constexpr float kPlaneHalfSize = 1.0f;
// The cube's turn: about Z to show two side faces, then about X to tip its top toward the
// camera.
constexpr float kCubeTurnDegrees = 35.0f;
constexpr float kCubeTipDegrees = 25.0f;

// Default lights.
constexpr Point3 kKeyLightPosition(-2.5f, -4.0f, 3.5f);
constexpr Color kKeyLightColor(1.0f, 1.0f, 1.0f);
constexpr Point3 kFillLightDirection(1.0f, -0.6f, -0.5f);
constexpr Color kFillLightColor(0.3f, 0.3f, 0.3f);

// A hit in object space, before the object's rotation takes it to world space.
struct LocalHit {
    float t;
    Point3 p, normal, uvw, dpdu, dpdv;
};

// Takes d as unit length, so the quadratic reduces to t^2 + 2bt + c = 0 with roots -b +/- sqrt(b^2
// - c); the negated test also rejects a NaN discriminant.
bool hitSphere(const Point3& o, const Point3& d, LocalHit& hit) {
    const float b = o % d;
    const float c = (o % o) - 1.0f;
    const float disc = b * b - c;
    if (!(disc >= 0.0f)) return false;
    const float s = std::sqrt(disc);
    // The near root is used unless it lies behind or at the origin, else the far root, so a ray
    // starting inside the sphere meets its inner side.
    const float t = (-b - s > kMinHitDistance) ? -b - s : -b + s;
    if (!(t > kMinHitDistance)) return false;

    const Point3 p = o + d * t;
    const Point3 n = Normalize(p);
    const float phi = std::atan2(n.y, n.x);
    const float theta = std::asin(std::clamp(n.z, -1.0f, 1.0f));
    // atan2 gives phi in (-pi, pi]; shifting negatives by one turn puts u in [0, 1), so phi =
    // -pi/2 gives u = 0.75. Theta spans [-pi/2, pi/2], so v spans [0, 1].
    float u = phi / kTwoPi;
    if (u < 0.0f) u += 1.0f;
    const float v = theta / std::numbers::pi_v<float> + 0.5f;
    // P = (cos theta cos phi, cos theta sin phi, sin theta), phi = 2 pi u, theta = pi (v - 1/2).
    const float cosTheta = std::cos(theta);
    // dpdu is dP/dphi = (-n.y, n.x, 0) times 2 pi, and dpdv is dP/dtheta times pi, the chain-rule
    // factors of phi = 2 pi u and theta = pi (v - 1/2).
    hit = {
        t,
        n,
        n,
        {u, v, 0.0f},
        Point3(-n.y, n.x, 0.0f) * kTwoPi,
        Point3(-n.z * std::cos(phi), -n.z * std::sin(phi), cosTheta) * std::numbers::pi_v<float>};
    return true;
}

// Slab test: each axis narrows [tEnter, tExit] to where the ray lies between the planes at +/-
// kCubeHalfEdge; a ray parallel to an axis misses unless its origin already lies inside that slab.
bool hitCube(const Point3& o, const Point3& d, LocalHit& hit) {
    float tEnter = -INFINITY, tExit = INFINITY;
    for (int k = 0; k < 3; ++k) {
        if (d[k] == 0.0f) {
            if (std::fabs(o[k]) > kCubeHalfEdge) return false;
            continue;
        }
        const float t0 = (-kCubeHalfEdge - o[k]) / d[k];
        const float t1 = (kCubeHalfEdge - o[k]) / d[k];
        tEnter = std::max(tEnter, std::min(t0, t1));
        tExit = std::min(tExit, std::max(t0, t1));
    }
    // The negated comparison also rejects NaN bounds.
    if (!(tEnter <= tExit)) return false;
    const float t = tEnter > kMinHitDistance ? tEnter : tExit;
    if (!(t > kMinHitDistance)) return false;

    const Point3 p = o + d * t;
    // The face is the axis of the largest coordinate. On an edge or corner the lowest such axis
    // wins, because only a strictly larger value replaces it.
    int axis = 0;
    for (int k = 1; k < 3; ++k) {
        if (std::fabs(p[k]) > std::fabs(p[axis])) axis = k;
    }
    const float sign = p[axis] < 0.0f ? -1.0f : 1.0f;
    Point3 n;
    n[axis] = sign;
    // Per face, u and v axes with u x v = n, so UVs read unmirrored from outside.
    Point3 uAxis, vAxis;
    if (axis == 0) {
        uAxis = {0.0f, sign, 0.0f};
        vAxis = {0.0f, 0.0f, 1.0f};
    } else if (axis == 1) {
        uAxis = {-sign, 0.0f, 0.0f};
        vAxis = {0.0f, 0.0f, 1.0f};
    } else {
        uAxis = {1.0f, 0.0f, 0.0f};
        vAxis = {0.0f, sign, 0.0f};
    }
    // Dividing by the edge length maps each face's coordinates from [-0.75, 0.75] to [0, 1]; dpdu
    // and dpdv are the face axes scaled by the same length.
    const float edge = 2.0f * kCubeHalfEdge;
    hit = {t,
           p,
           n,
           {(p % uAxis) / edge + 0.5f, (p % vAxis) / edge + 0.5f, 0.0f},
           uAxis * edge,
           vAxis * edge};
    return true;
}

// The plane is y = 0 in object space, and rays parallel to it miss. Its normal is always -Y; a hit
// from the +Y side is turned around by the shading context's back-face test.
bool hitPlane(const Point3& o, const Point3& d, LocalHit& hit) {
    if (d.y == 0.0f) return false;
    const float t = -o.y / d.y;
    if (!(t > kMinHitDistance)) return false;
    const Point3 p = o + d * t;
    if (std::fabs(p.x) > kPlaneHalfSize || std::fabs(p.z) > kPlaneHalfSize) return false;
    const float size = 2.0f * kPlaneHalfSize;
    // The point's y is written as exactly 0 to drop the rounding of o + d t.
    hit = {t,
           {p.x, 0.0f, p.z},
           {0.0f, -1.0f, 0.0f},
           {p.x / size + 0.5f, p.z / size + 0.5f, 0.0f},
           {size, 0.0f, 0.0f},
           {0.0f, 0.0f, size}};
    return true;
}

}  // namespace

SampleScene::SampleScene(int width, int height, SampleObject object)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), object_(object) {
    // object_ is set in the initialiser list too, but setObject must still run to build rotation_.
    setObject(object);
    setDefaultLights();
}

void SampleScene::setObject(SampleObject object) {
    object_ = object;
    rotation_[0] = {1.0f, 0.0f, 0.0f};
    rotation_[1] = {0.0f, 1.0f, 0.0f};
    rotation_[2] = {0.0f, 0.0f, 1.0f};
    // Only the cube is turned; the sphere and the plane keep the identity rotation.
    if (object == SampleObject::Cube) {
        const float cz = std::cos(kCubeTurnDegrees * kDegToRad);
        const float sz = std::sin(kCubeTurnDegrees * kDegToRad);
        const float cx = std::cos(kCubeTipDegrees * kDegToRad);
        const float sx = std::sin(kCubeTipDegrees * kDegToRad);
        // Rows of Rx(tip) * Rz(turn).
        rotation_[0] = {cz, -sz, 0.0f};
        rotation_[1] = {cx * sz, cx * cz, -sx};
        rotation_[2] = {sx * sz, sx * cz, cx};
    }
}

LightDesc* SampleScene::light(int i) const {
    return (i >= 0 && i < nLights()) ? lights_[static_cast<std::size_t>(i)].get() : nullptr;
}

void SampleScene::setDefaultLights() {
    lights_.clear();
    lights_.push_back(std::make_unique<OmniLight>(kKeyLightPosition, kKeyLightColor));
    lights_.push_back(std::make_unique<DirectionalLight>(kFillLightDirection, kFillLightColor));
}

Ray SampleScene::cameraRay(float px, float py) const {
    const Point3 forward = Normalize(camera_.target - camera_.position);
    // ^ is the cross product. If up is parallel to the view, world Y and then world X are tried
    // instead, so right has length for any nonzero forward.
    Point3 right = forward ^ camera_.up;
    if (!(LengthSquared(right) > kMinCrossSquared)) right = forward ^ Point3(0.0f, 1.0f, 0.0f);
    if (!(LengthSquared(right) > kMinCrossSquared)) right = forward ^ Point3(1.0f, 0.0f, 0.0f);
    right = Normalize(right);
    // Rebuilding up orthogonal to right and forward means camera_.up only needs to point roughly
    // upward.
    const Point3 up = right ^ forward;

    const float tanHalf = std::tan(0.5f * camera_.verticalFovDegrees * kDegToRad);
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    // px 0 maps to -tanHalf * aspect and px = width to +tanHalf * aspect. py runs down the image,
    // so y is flipped and py 0 gives +tanHalf.
    const float x = (2.0f * px / static_cast<float>(width_) - 1.0f) * tanHalf * aspect;
    const float y = (1.0f - 2.0f * py / static_cast<float>(height_)) * tanHalf;
    return {camera_.position, Normalize(forward + right * x + up * y)};
}

bool SampleScene::intersect(const Ray& ray, SurfaceHit& hit) const {
    // Into object space by the transposed rotation.
    const auto toObject = [&](const Point3& v) {
        // Combining the rows by v's components computes R^T v, the inverse of the orthonormal
        // rotation; toWorld's dot products with the rows give R v.
        return rotation_[0] * v.x + rotation_[1] * v.y + rotation_[2] * v.z;
    };
    const auto toWorld = [&](const Point3& v) {
        return Point3(rotation_[0] % v, rotation_[1] % v, rotation_[2] % v);
    };
    const Point3 o = toObject(ray.origin);
    const Point3 d = toObject(ray.dir);
    LocalHit local{};
    bool found = false;
    switch (object_) {
        case SampleObject::Sphere:
            found = hitSphere(o, d, local);
            break;
        case SampleObject::Cube:
            found = hitCube(o, d, local);
            break;
        case SampleObject::Plane:
            found = hitPlane(o, d, local);
            break;
    }
    if (!found) return false;
    hit = {local.t,   toWorld(local.p),    toWorld(local.normal),
           local.uvw, toWorld(local.dpdu), toWorld(local.dpdv)};
    return true;
}

void SampleScene::setEnvironment(const SampleEnvironment& environment) {
    environment_ = environment;
    const double radians =
        static_cast<double>(environment.rotationDegrees) * std::numbers::pi / 180.0;
    envCos_ = static_cast<float>(std::cos(radians));
    envSin_ = static_cast<float>(std::sin(radians));
}

Point3 SampleScene::environmentDirection(const Point3& dir) const {
    // An exactly zero rotation returns dir unchanged without the multiply; otherwise dir turns by
    // the negative angle about Z.
    if (environment_.rotationDegrees == 0.0f) return dir;
    return {envCos_ * dir.x + envSin_ * dir.y, -envSin_ * dir.x + envCos_ * dir.y, dir.z};
}

Color SampleScene::backgroundAt(float px, float py) const {
    if (background_.kind == BackgroundKind::Plain) return background_.plain;
    // Cells are square in pixels and sized from the longer side: a 400 x 300 image gives 50-pixel
    // cells, 8 across and 6 down.
    const float cell = static_cast<float>(std::max(width_, height_)) / kBackgroundCheckerCells;
    // Cell indices stay within range of the integer conversion for any pixel position.
    const auto cellIndex = [cell](float p) {
        // Clamping to +/- 1e9 and mapping NaN or infinity to 0 keep the float-to-long-long
        // conversion defined.
        constexpr float kMaxCellIndex = 1e9f;
        const float i = std::floor(p / cell);
        return static_cast<long long>(
            std::isfinite(i) ? std::clamp(i, -kMaxCellIndex, kMaxCellIndex) : 0.0f);
    };
    const long long ix = cellIndex(px);
    const long long iy = cellIndex(py);
    // The parity of ix + iy picks the colour; & 1 gives the parity of negative indices too, since
    // the integers are two's complement.
    return ((ix + iy) & 1) == 0 ? background_.checkerDark : background_.checkerLight;
}
