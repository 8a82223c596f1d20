/*
 * Implements the bitmap texture: the image is read on first lookup through loaded(), which
 * resolves the name through the path map and falls back to one shared checker when the read fails.
 * Lookups by UV or by direction go through loaded() and then the nearest or bilinear samplers of
 * Image.h. Setting changes call dropImage, which clears both the published pointer and the owner,
 * so the next lookup reads the file again. Clones share the owner, taken under the mutex, and
 * never re-read the file.
 */
#include "BitmapTexture.h"

#include <new>

#include "HostLog.h"
#include "LatLong.h"
#include "PathMap.h"
#include "StringConv.h"

namespace {

// The stand-in for an unreadable image: kCheckerCells x kCheckerCells squares of magenta and
// black, one pixel each, read with nearest lookups so the squares stay sharp.
constexpr int kCheckerCells = 8;
constexpr AColor kCheckerMagenta(1.0f, 0.0f, 1.0f, 1.0f);
constexpr AColor kCheckerBlack(0.0f, 0.0f, 0.0f, 1.0f);

// Built once by the function-local static's initialiser and shared by every texture whose read
// fails; fallback = true steers lookups to nearest sampling.
std::shared_ptr<const LoadedBitmap> fallbackBitmap() {
    static const std::shared_ptr<const LoadedBitmap> fallback = [] {
        auto checker = std::make_shared<LoadedBitmap>();
        checker->image = Image(kCheckerCells, kCheckerCells);
        for (int y = 0; y < kCheckerCells; ++y) {
            for (int x = 0; x < kCheckerCells; ++x) {
                checker->image.set(x, y, (x + y) % 2 == 0 ? kCheckerMagenta : kCheckerBlack);
            }
        }
        checker->fallback = true;
        return std::shared_ptr<const LoadedBitmap>(std::move(checker));
    }();
    return fallback;
}

std::shared_ptr<const LoadedBitmap> readBitmap(const MSTR& mapName, ImageValues values) {
    // No file name yields an empty image with fallback false: no warning, and the samplers answer
    // transparent black.
    if (mapName.empty()) return std::make_shared<const LoadedBitmap>();
    const std::string name = toUtf8(mapName);
    const std::string file = hostResolvePath(name);
    auto bitmap = std::make_shared<LoadedBitmap>();
    std::string error;
    if (readImage(file, bitmap->image, error, values)) return bitmap;

    // The original name is added only when the path map changed it.
    const std::string shownAs = file == name ? "" : " (resolved from \"" + name + "\")";
    // Keyed by the resolved file, so a file that fails for many textures is reported once.
    hostWarningOnce("bitmap:" + file,
                    "bitmap texture shows a checker instead of its image: " + error + shownAs);
    return fallbackBitmap();
}

}  // namespace

BitmapTexture::~BitmapTexture() = default;

void BitmapTexture::GetClassName(MSTR& s, bool) const {
    s = L"Bitmap";
}

RefTargetHandle BitmapTexture::Clone(RemapDir& remap) {
    auto* clone = new (std::nothrow) BitmapTexture();
    if (!clone) return nullptr;
    clone->MtlBase::operator=(*this);
    clone->mapName_ = mapName_;
    clone->filterType_ = filterType_;
    clone->values_ = values_;
    clone->uvGen_ = uvGen_;
    {
        // Under the lock the clone shares the image; a null holder_ publishes null, and the clone
        // then reads on its first lookup.
        std::lock_guard lock(loadMutex_);
        clone->holder_ = holder_;
        clone->ready_.store(holder_.get(), std::memory_order_release);
    }
    BaseClone(this, clone, remap);
    return clone;
}

void BitmapTexture::Update(TimeValue, Interval&) {
    loaded();
}

void BitmapTexture::Reset() {
    mapName_.clear();
    filterType_ = 0;
    values_ = ImageValues::Color;
    uvGen_ = BitmapUVGen();
    dropImage();
}

Interval BitmapTexture::Validity(TimeValue) {
    return FOREVER;
}

AColor BitmapTexture::EvalColor(ShadeContext& sc) {
    // Environment mapping ignores the UVs and looks up along the view direction.
    if (uvGen_.GetCoordMapping() == kMappingSphericalEnvironment) return EvalDirection(sc.V());
    const Point3 uvw = sc.UVW(1);
    return EvalUV(uvw.x, uvw.y);
}

Point3 BitmapTexture::EvalNormalPerturb(ShadeContext&) {
    return {0.0f, 0.0f, 0.0f};
}

void BitmapTexture::SetMapName(const MCHAR* name, bool) {
    mapName_ = name ? name : L"";
    dropImage();
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

void BitmapTexture::SetImageValues(ImageValues values) {
    values_ = values;
    dropImage();
}

AColor BitmapTexture::EvalUV(float u, float v) {
    const LoadedBitmap& bitmap = loaded();
    // Images are stored top row first; v grows upwards.
    const float s = u;
    // Example: v = 0.25 gives t = 0.75, three quarters of the way down from the top row.
    const float t = 1.0f - v;
    if (bitmap.fallback || filterType_ == kFilterNearest) {
        return sampleNearest(bitmap.image, s, t, Wrap::Repeat, Wrap::Repeat);
    }
    return sampleBilinear(bitmap.image, s, t, Wrap::Repeat, Wrap::Repeat);
}

AColor BitmapTexture::EvalDirection(const Point3& dir) {
    const LoadedBitmap& bitmap = loaded();
    // The checker is addressed by latitude-longitude coordinates with nearest lookups, repeating
    // around and clamped at the poles.
    if (bitmap.fallback) {
        const Point2 st = latLongFromDirection(dir);
        return sampleNearest(bitmap.image, st.x, st.y, Wrap::Repeat, Wrap::Clamp);
    }
    return lookupLatLong(bitmap.image, dir);
}

bool BitmapTexture::ShowsFallback() {
    return loaded().fallback;
}

const LoadedBitmap& BitmapTexture::loaded() {
    // The acquire load pairs with the release stores, so a non-null pointer always comes with a
    // fully read image.
    if (const LoadedBitmap* ready = ready_.load(std::memory_order_acquire)) return *ready;
    std::lock_guard lock(loadMutex_);
    // Checked again under the lock: another thread may have finished the read while this one
    // waited.
    if (!holder_) {
        holder_ = readBitmap(mapName_, values_);
        ready_.store(holder_.get(), std::memory_order_release);
    }
    // The reference stays valid until dropImage resets holder_.
    return *holder_;
}

// Settings change on the host's interface thread, never while the texture is shaded.
void BitmapTexture::dropImage() {
    std::lock_guard lock(loadMutex_);
    // Cleared before the reset so the fast path in loaded() stops handing out the pointer before
    // the image is released.
    ready_.store(nullptr, std::memory_order_release);
    holder_.reset();
}

BitmapTex* NewDefaultBitmapTex() {
    return new (std::nothrow) BitmapTexture();
}
