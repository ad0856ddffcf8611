// krpack: packs an installer from a manifest (an ini file, UTF-8):
//   [setup]     stub=<the installer program>, picture=<a BMP file>, memo=<text>
//   [messages]  key=value lines of the message table (sprog and skey at least)
//   [links]     target=caption rows of the link table
//   [textN]     for the rich-text blocks 3 to 12: color=<RRGGBB or system colour in hex>,
//               text=<a UTF-8 text file, one paragraph a line> or rtf=<an RTF file>
//   [files]     \relative\name=<the file to pack>, in installation order
// Relative file names are taken from the manifest's folder.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Contents.h"
#include "platform/core/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "platform/core/StringList.h"
#include "platform/ui/Metafile.h"
#include "platform/ui/RtfReader.h"
#include "setup/payload/PayloadWriter.h"

namespace {

std::string Resolve(const std::string& folder, const std::string& name) {
  return !name.empty() && name[0] == '/' ? name : folder + name;
}

std::string FileText(const std::string& fileName) {
  std::string text;
  if (!ReadFileContents(fileName, text)) throw Exception("Cannot read " + fileName);
  return text;
}

std::vector<std::string> SectionLines(TMemIniFile& manifest, const std::string& section) {
  TStringList values;
  manifest.ReadSectionValues(section, values);
  std::vector<std::string> lines;
  for (int i = 0; i < values.Count(); ++i) lines.push_back(values[i]);
  return lines;
}

TPayloadContents ReadManifest(const std::string& fileName, std::string& stub) {
  TMemIniFile manifest(fileName);
  std::string folder = ExtractFilePath(fileName);
  TPayloadContents contents;
  stub = Resolve(folder, manifest.ReadString("setup", "stub", ""));
  std::string picture = manifest.ReadString("setup", "picture", "");
  if (!picture.empty()) {
    contents.picture = MakeMetafile(FileText(Resolve(folder, picture)));
    if (contents.picture.empty()) throw Exception("Not a BMP picture: " + picture);
  }
  contents.memo = manifest.ReadString("setup", "memo", "");
  contents.messages = SectionLines(manifest, "messages");
  contents.links = SectionLines(manifest, "links");
  for (int block = kFirstRichTextBlock; block <= kLastRichTextBlock; ++block) {
    std::string section = "text" + std::to_string(block);
    TRichTextBlock& text = contents.texts[static_cast<size_t>(block)];
    text.color = static_cast<TColor>(
        std::strtoul(manifest.ReadString(section, "color", "FFFFFF").c_str(), nullptr, 16));
    std::string plain = manifest.ReadString(section, "text", "");
    std::string rtf = manifest.ReadString(section, "rtf", "");
    text.rtf = !rtf.empty() ? FileText(Resolve(folder, rtf))
                            : PlainTextToRtf(plain.empty() ? "" : FileText(Resolve(folder, plain)));
  }
  for (const std::string& line : SectionLines(manifest, "files")) {
    size_t equals = line.find('=');
    contents.files.push_back({line.substr(0, equals), Resolve(folder, line.substr(equals + 1))});
  }
  return contents;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: krpack <manifest.ini> <installer to write>\n");
    return 2;
  }
  try {
    std::string stub;
    TPayloadContents contents = ReadManifest(argv[1], stub);
    WriteInstaller(stub, contents, argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "krpack: %s\n", error.what());
    return 1;
  }
  return 0;
}
