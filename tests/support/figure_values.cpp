// The figure record of every view as numbers.
#include "tests/support/figure_values.h"

#include "graphics/figure_record.h"
#include "graphics/layout.h"

std::vector<float> figure_of_views()
{
    std::vector<float> out;
    for (int kind = 1; kind <= VIEW_KIND_COUNT; kind++)
        for (const FigureStrand &s : figure_strands(kind)) {
            out.insert(out.end(),
                       {float(kind), float(s.info.role), float(s.info.set), float(s.info.dots)});
            out.insert(out.end(), s.xy.begin(), s.xy.end());
        }
    return out;
}
