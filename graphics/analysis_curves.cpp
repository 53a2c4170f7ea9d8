// The record of the analysis curves and its reset.
#include "graphics/analysis_curves.h"

AnalysisCurves analysis_curves;

void reset_analysis_curves()
{
    analysis_curves = AnalysisCurves{};
}
