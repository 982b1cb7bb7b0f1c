#pragma once

// The bytes one page of the view shows.
constexpr int PageSize = 160;
