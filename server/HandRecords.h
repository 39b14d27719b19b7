#pragma once
// Hand records for the judge, built from the table model of a seat whose tiles carry codes.

#include "rules/HandRecord.h"
#include "rules/MahJongObj.h"

// The chair's hand as the judge reads it. With an offered tile (a discard or a kong being robbed)
// the tile is the record's drawn entry and the whole hand is listed; without one a 3n + 2 hand
// puts its drawn tile (or its last tile) into the drawn entry. Winds, rule word and win flags set.
bool BuildHandRecord(const CMahJongObj& model, int chair, const TileInfo* offered, DWORD winFlags, HandRecord* out);
