// The tables in which the older front end keeps a command's options as text.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mgapi {

struct OptionRow {
    std::string ParamAlias;
    std::string ParamName;
    std::string ParamValue;

    /// Case is ignored, here as in every lookup of a table.
    [[nodiscard]] bool hasAlias(std::string_view name) const;
    /// By its alias or its name.
    [[nodiscard]] bool answersTo(std::string_view name) const;
    /// The value's leading decimal number; 0 when it has none.
    [[nodiscard]] int number() const;
};

/// Rows in a fixed order. To reset a table, assign a fresh one.
class OptionTable {
public:
    static constexpr int kNotFound = -1;

    /// Longer values are cut to `maxValueLength` characters when they are stored.
    OptionTable(size_t maxValueLength, std::initializer_list<OptionRow> rows)
        : maxValueLength_(maxValueLength), rows_(rows) {}

    [[nodiscard]] auto begin() const { return rows_.begin(); }
    [[nodiscard]] auto end() const { return rows_.end(); }
    [[nodiscard]] size_t size() const { return rows_.size(); }
    OptionRow& operator[](size_t row) { return rows_[row]; }
    const OptionRow& operator[](size_t row) const { return rows_[row]; }

    /// The row that answers to the name; kNotFound without one, or for null.
    [[nodiscard]] int indexOf(const char* name) const;

    /// Stores the value in the row that answers to the name, and returns as indexOf does.
    int store(const char* name, std::string_view value);

    // `row` is what a name check made of `name`. Both return kNotFound unless it is a row of that name.

    /// The row's number.
    [[nodiscard]] int numberAt(int row, const char* name) const;
    /// Copies the row's value and returns its length. Only the alias will do here.
    int textAt(int row, const char* alias, std::string& value) const;

private:
    [[nodiscard]] const OptionRow* rowAt(int row) const;

    size_t maxValueLength_;
    std::vector<OptionRow> rows_;
};

}  // namespace mgapi
