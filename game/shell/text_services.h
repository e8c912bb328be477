// Installs the services (pictures, 2-D drawing, sound, music, configuration, play state) that the
// comment, story, talk and voice-event texts draw and sound through.
#pragma once

void TextServicesInstall();
