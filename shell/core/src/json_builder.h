// Builds a Json value from the parser's events, moving each string out of the parser's buffer
// instead of copying it: a multi-megabyte string argument (an uploaded object) then exists once
// in the parsed value rather than twice while the value is built.
#pragma once

#include <string>
#include <vector>

#include "quelto/json.h"

namespace quelto::detail {

class MovingJsonBuilder {
public:
    explicit MovingJsonBuilder(Json& root) : root_(root) {}

    bool null() { return put(Json(nullptr)), true; }
    bool boolean(bool value) { return put(Json(value)), true; }
    bool number_integer(Json::number_integer_t value) { return put(Json(value)), true; }
    bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)), true; }
    bool number_float(Json::number_float_t value, const std::string&) { return put(Json(value)), true; }
    bool string(std::string& value) { return put(Json(std::move(value))), true; }
    bool binary(Json::binary_t& value) { return put(Json(std::move(value))), true; }

    bool start_object(std::size_t) {
        stack_.push_back(put(Json::object()));
        return true;
    }
    bool key(std::string& name) {
        // The element stays valid: its object gets no other member until this one is complete.
        member_ = &(*stack_.back())[name];
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        stack_.push_back(put(Json::array()));
        return true;
    }
    bool end_array() {
        stack_.pop_back();
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        error_ = error.what();
        return false;
    }

    const std::string& error() const { return error_; }

private:
    Json* put(Json&& value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        if (stack_.back()->is_array()) {
            stack_.back()->push_back(std::move(value));
            return &stack_.back()->back();
        }
        *member_ = std::move(value);
        return member_;
    }

    Json& root_;
    std::vector<Json*> stack_;
    Json* member_ = nullptr;
    std::string error_;
};

}  // namespace quelto::detail
