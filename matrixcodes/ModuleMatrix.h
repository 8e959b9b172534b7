// The modules of a symbol as it is printed: rows from the top, columns from the left, each dark or light.
// Every encoder of the plug-in produces one; the font text and the EPS drawing are both made from it.
#pragma once

#include <cstdint>
#include <vector>

struct ModuleMatrix {
    int32_t rows = 0;
    int32_t columns = 0;
    std::vector<uint8_t> modules;  // rows x columns, row by row; 1 dark, 0 light

    ModuleMatrix() = default;
    ModuleMatrix(int32_t rowCount, int32_t columnCount)
        : rows(rowCount), columns(columnCount),
          modules(static_cast<size_t>(rowCount) * static_cast<size_t>(columnCount), 0)
    {
    }

    bool IsEmpty() const { return rows <= 0 || columns <= 0; }
    // A module outside the matrix counts as light.
    bool Dark(int32_t row, int32_t column) const
    {
        if (row < 0 || row >= rows || column < 0 || column >= columns) return false;
        return modules[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)] != 0;
    }
    void Set(int32_t row, int32_t column, bool dark)
    {
        modules[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)] = dark ? 1 : 0;
    }
    bool operator==(const ModuleMatrix&) const = default;
};
