#pragma once
// The default voice pack: sound\sound00.ini with a section per voice event and per quick phrase,
// and a short WAV for each, spoken by espeak-ng's Mandarin voice when it is installed (trimmed of
// silence and brought to one loudness), silent otherwise; the table's sound effects are made here.

#include <string>

// Writes shareFolder/sound/sound00.ini and shareFolder/sound/sound00/*.wav. Returns false only
// when a file cannot be written; a missing speech program gives a silent pack and a notice.
bool WriteVoicePack(const std::string& shareFolder, int jobs);
