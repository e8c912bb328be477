// Text resources read with the fixed scan patterns: any bytes as a comment table, a talk script,
// a character table and a voice-event script, then a talk and a voice-event script run over them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/shell/comment.h"
#include "game/shell/talk.h"
#include "game/shell/voice.h"
#include "platform/resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TextData text = TextDataFromBytes(data, (u32)size);
  TextTable table;
  TextTableFill(&table, text, "%s%s");
  std::vector<std::pair<std::string, std::string>> rows;
  TalkReadCharacterTable(text, &rows);

  const PlatformResource resources[] = {
      {"TXT", "TEXT_TALK00", data, (uint32_t)size},
      {"TXT", "TEXT_CHARACTER", data, (uint32_t)size},
      {"TXT", "TEXT_VOICE00", data, (uint32_t)size},
      {nullptr, nullptr, nullptr, 0},
  };
  PlatformSetResourcesForTest(resources);
  TalkInit(0);
  u32 input[11] = {};
  for (int frame = 0; frame < 600 && g_talk.active; ++frame) {
    input[4] = frame % 3 == 0 ? 3 : 0;
    input[10] = frame % 7 < 3 ? 2 : 0;
    TalkUpdate(input);
    TalkDraw();
  }
  TalkExit();
  VoiceEventInit();
  VoiceEventSet(0);
  for (int frame = 0; frame < 600 && g_voiceEvent.active; ++frame) {
    VoiceEventUpdate();
    VoiceEventDraw();
  }
  VoiceEventExit();
  PlatformSetResourcesForTest(nullptr);
  return 0;
}
