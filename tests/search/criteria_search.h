#pragma once
#include "core/criteria.h"
#include "engine/string_search.h"

// The string search of the criteria's pattern, prepared once, as the striped
// scan prepares it from the same fields. The pattern's bytes must outlive it.
[[nodiscard]] inline engine::PatternSearch patternSearchFor(const core::SearchCriteria& criteria,
                                                            engine::ByteSpan pattern) {
    auto bytes = [](const QByteArray& a) {
        return engine::ByteSpan(reinterpret_cast<const unsigned char*>(a.constData()),
                                static_cast<std::size_t>(a.size()));
    };
    return engine::PatternSearch(pattern, criteria.MatchCase, bytes(criteria.searchAlternative),
                                 bytes(criteria.searchUnitStarts));
}
