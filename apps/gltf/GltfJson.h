// A small JSON document model for writing glTF: objects keep their keys in insertion order,
// numbers are doubles (written as integers when they are whole), and text is written as
// escaped UTF-8. Only writing is needed, so there is no parser.
#pragma once

#include <string>
#include <utility>
#include <vector>

class Json {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Json() = default;
    Json(bool b) : kind_(Kind::Bool), bool_(b) {}
    // JSON has no NaN or infinity: a non-finite number is written as 0.
    Json(double n);
    // Written with the fewest digits that read back as the same float.
    Json(float n) : Json(static_cast<double>(n)) { single_ = true; }
    Json(int n) : Json(static_cast<double>(n)) {}
    Json(std::size_t n) : Json(static_cast<double>(n)) {}
    Json(std::string s) : kind_(Kind::String), string_(std::move(s)) {}
    Json(const char* s) : Json(std::string(s)) {}

    static Json object();
    static Json array();
    // An array of floats, for vectors and colours.
    static Json numbers(std::initializer_list<float> values);

    Kind kind() const { return kind_; }
    // The member named `key` of an object, added as null when missing; a null value becomes
    // an object first.
    Json& operator[](const std::string& key);
    // The member named `key`, or null when there is none (or this is no object).
    const Json* find(const std::string& key) const;
    // Appends to an array; a null value becomes an array first.
    Json& push(Json value);
    std::size_t size() const;
    const Json& at(std::size_t i) const { return items_.at(i); }
    double number() const { return number_; }
    const std::string& string() const { return string_; }
    bool boolean() const { return bool_; }

    // Compact text.
    std::string dump() const;

private:
    void write(std::string& out) const;

    Kind kind_ = Kind::Null;
    bool bool_ = false;
    double number_ = 0.0;
    bool single_ = false;
    std::string string_;
    std::vector<Json> items_;
    std::vector<std::string> keys_;  // object member names, parallel to items_
};

// `text` as a JSON string literal with its quotes: quote, backslash and control characters
// escaped; other bytes (UTF-8) as they are.
std::string jsonQuoted(const std::string& text);
