#include "mgapi/common/src/util/option_table.hpp"

#include "mgapi/common/src/util/numbers.hpp"
#include "support/text.hpp"

namespace mgapi {

bool OptionRow::hasAlias(std::string_view name) const { return support::EqualsIgnoringCase(ParamAlias.view(), name); }

bool OptionRow::answersTo(std::string_view name) const {
    return hasAlias(name) || support::EqualsIgnoringCase(ParamName.view(), name);
}

int OptionRow::number() const { return LeadingInteger(ParamValue); }

int OptionTable::indexOf(const char* name) const {
    for (size_t row = 0; name && row < size_; ++row) {
        if (rows_[row].answersTo(name)) return static_cast<int>(row);
    }
    return kNotFound;
}

int OptionTable::store(const char* name, std::string_view value) {
    const int row = indexOf(name);
    if (row == kNotFound) return row;
    // Cutting the text of a number would store another number: "00000000000000003" would become 0.
    rows_[row].ParamValue = holdsNumbers_ ? std::to_string(LeadingInteger(value)) : value.substr(0, maxValueLength_);
    return row;
}

int OptionTable::numberAt(int row, const char* name) const {
    const OptionRow* option = rowAt(row);
    return option && name && option->answersTo(name) ? option->number() : kNotFound;
}

int OptionTable::textAt(int row, const char* alias, std::string& value) const {
    const OptionRow* option = rowAt(row);
    if (!option || !alias || !option->hasAlias(alias)) return kNotFound;
    value = option->ParamValue;
    return static_cast<int>(value.size());
}

const OptionRow* OptionTable::rowAt(int row) const {
    return row >= 0 && static_cast<size_t>(row) < size_ ? &rows_[row] : nullptr;
}

}  // namespace mgapi
