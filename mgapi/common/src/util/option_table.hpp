// The tables in which the older front end keeps a command's options as text.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "support/row_text.hpp"

namespace mgapi {

struct OptionRow {
    support::RowText<4> ParamAlias;
    support::RowText<20> ParamName;
    std::string ParamValue;

    /// Case is ignored, here as in every lookup of a table.
    [[nodiscard]] bool hasAlias(std::string_view name) const;
    /// By its alias or its name.
    [[nodiscard]] bool answersTo(std::string_view name) const;
    /// The value's leading decimal number; 0 when it has none.
    [[nodiscard]] int number() const;
};

/// Rows in a fixed order. To reset a table, assign a fresh one. The rows are held in the table itself, so that a table
/// of the library's own defaults is made by the compiler (`constinit`) rather than on the heap at every start.
class OptionTable {
public:
    static constexpr int kNotFound = -1;
    static constexpr size_t kMostRows = 6;

    /// Longer values are cut to `maxValueLength` characters when they are stored.
    template <size_t N>
    constexpr OptionTable(size_t maxValueLength, const OptionRow (&rows)[N])
        : OptionTable(maxValueLength, rows, std::make_index_sequence<N>()) {
        static_assert(N <= kMostRows, "an option table holds at most kMostRows rows");
    }

    struct Numbers {};
    static constexpr Numbers kNumbers{};

    /// A table whose values are numbers: each is stored as the number that its text begins with, however long that
    /// text is, held within 32 bits.
    template <size_t N>
    constexpr OptionTable(Numbers, const OptionRow (&rows)[N]) : OptionTable(0, rows) {
        holdsNumbers_ = true;
    }

    [[nodiscard]] constexpr auto begin() const { return rows_.begin(); }
    [[nodiscard]] constexpr auto end() const { return rows_.begin() + static_cast<std::ptrdiff_t>(size_); }
    [[nodiscard]] constexpr size_t size() const { return size_; }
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
    template <size_t N, size_t... Row>
    constexpr OptionTable(size_t maxValueLength, const OptionRow (&rows)[N], std::index_sequence<Row...>)
        : maxValueLength_(maxValueLength), size_(N), rows_{rows[Row]...} {}

    [[nodiscard]] const OptionRow* rowAt(int row) const;

    size_t maxValueLength_;
    bool holdsNumbers_ = false;
    size_t size_;
    std::array<OptionRow, kMostRows> rows_{};
};

}  // namespace mgapi
