/*
 * Holds the open project's counts, current indices and the lengths of its tables. Reset returns
 * the counts and indices to their start values, and the sizing steps fit the tables and each open
 * run's Species array to the limits without dropping entries in use.
 */
#include "ProjectState.h"

#include <algorithm>

// Tables, limits, the modified and new flags, the saved run lists and Problems are left untouched.
void TProjectState::ResetProject() {
    _s = 0;
    _scurrent = -1;
    _a = 0;
    _acurrent = -1;
    _sp = 0;
    _spcurrent = -1;
    _sppair = 0;
    ProjectName.clear();
    ProjectMethod = pmNumbered;
}

void TProjectState::SizeTables() {
    // A negative limit becomes 0.
    const auto limit = [](qint32 Max) { return static_cast<size_t>(std::max<qint32>(Max, 0)); };
    if (_sp <= MaxSpecies)
        SpeciesTable.resize(limit(MaxSpecies));
    if (_s <= MaxStandards)
        StandardTable.resize(limit(MaxStandards));
    if (_a <= MaxSamples)
        SampleTable.resize(limit(MaxSamples));
}

void TProjectState::SizeRunSpecies() {
    const size_t n = static_cast<size_t>(std::max<qint32>(MaxSpecies, 0));
    // The loop is bounded by both the count and the table length, and resize only ever grows an
    // array here.
    for (qint32 i = 0; i < _s && i < static_cast<qint32>(StandardTable.size()); ++i)
        if (StandardTable[i].Species.size() < n)
            StandardTable[i].Species.resize(n);
    for (qint32 i = 0; i < _a && i < static_cast<qint32>(SampleTable.size()); ++i)
        if (SampleTable[i].Species.size() < n)
            SampleTable[i].Species.resize(n);
}
