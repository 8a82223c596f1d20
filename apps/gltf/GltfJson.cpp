/*
 * Implements the write-only Json value. Objects and arrays are built in place through operator[]
 * and push, and the parallel keys_ and items_ vectors keep members in insertion order. dump
 * serialises the tree recursively into compact text. Numbers are stored as doubles and printed as
 * integers when whole, with the fewest round-trip digits when they came from a float, and
 * otherwise with 17 significant digits.
 */
#include "GltfJson.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// Whole numbers up to 2^53 are exact in a double and are written without a fraction.
constexpr double kLargestExactInteger = 9007199254740992.0;
}  // namespace

// NaN and both infinities are stored as 0, so write never has to handle them.
Json::Json(double n) : kind_(Kind::Number), number_(std::isfinite(n) ? n : 0.0) {}

Json Json::object() {
    Json j;
    j.kind_ = Kind::Object;
    return j;
}

Json Json::array() {
    Json j;
    j.kind_ = Kind::Array;
    return j;
}

Json Json::numbers(std::initializer_list<float> values) {
    Json j = array();
    for (float v : values) j.push(v);
    return j;
}

Json& Json::operator[](const std::string& key) {
    // A null value becomes an object on first use, which lets doc["asset"]["version"] build nested
    // objects. The lookup is a linear scan, so indexing with the same key again returns the same
    // member.
    if (kind_ == Kind::Null) kind_ = Kind::Object;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return items_[i];
    keys_.push_back(key);
    items_.emplace_back();
    return items_.back();
}

const Json* Json::find(const std::string& key) const {
    if (kind_ != Kind::Object) return nullptr;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return &items_[i];
    return nullptr;
}

Json& Json::push(Json value) {
    // A null value becomes an array, as with doc["scenes"].push. The returned reference points
    // into items_ and is only valid until the next push reallocates it.
    if (kind_ == Kind::Null) kind_ = Kind::Array;
    items_.push_back(std::move(value));
    return items_.back();
}

// Counts members or elements; 0 for any scalar.
std::size_t Json::size() const {
    return items_.size();
}

std::string Json::dump() const {
    std::string out;
    write(out);
    return out;
}

void Json::write(std::string& out) const {
    switch (kind_) {
        case Kind::Null:
            out += "null";
            break;
        case Kind::Bool:
            out += bool_ ? "true" : "false";
            break;
        case Kind::Number: {
            char buf[32];
            // Whole values up to 2^53 print with no fraction, e.g. 34962 as "34962" and 1.0f as
            // "1". Larger whole values fall through to the float or double branch.
            if (number_ == std::trunc(number_) && std::fabs(number_) <= kLargestExactInteger) {
                std::snprintf(buf, sizeof buf, "%.0f", number_);
            } else if (single_) {
                // Nine significant digits give back every float; most need fewer.
                for (int digits = 6; digits <= 9; ++digits) {
                    // For example, 0.1f prints "0.1" at 6 digits because strtof reads it back as
                    // the same float. If no shorter text matches, the 9-digit text is left in buf.
                    std::snprintf(buf, sizeof buf, "%.*g", digits, number_);
                    if (std::strtof(buf, nullptr) == float(number_)) break;
                }
            } else {
                // Seventeen significant digits read back as the same double.
                std::snprintf(buf, sizeof buf, "%.17g", number_);
            }
            out += buf;
            break;
        }
        case Kind::String:
            out += jsonQuoted(string_);
            break;
        case Kind::Array:
            out += '[';
            for (std::size_t i = 0; i < items_.size(); ++i) {
                if (i) out += ',';
                items_[i].write(out);
            }
            out += ']';
            break;
        case Kind::Object:
            out += '{';
            for (std::size_t i = 0; i < items_.size(); ++i) {
                if (i) out += ',';
                out += jsonQuoted(keys_[i]);
                out += ':';
                items_[i].write(out);
            }
            out += '}';
            break;
    }
}

std::string jsonQuoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}
