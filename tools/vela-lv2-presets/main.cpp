// vela-lv2-presets BUNDLE.lv2: lists the factory presets in an LV2 bundle, so that LV2 hosts
// offer them in their own preset menus. Run after JUCE's helper has written the bundle's
// manifest: each factory preset becomes an LV2 preset whose state is the block the plug-in
// itself writes once the preset is loaded (the same block its LV2 state saves), in presets.ttl;
// the manifest names them. The manifest's one placeholder program ("Default", which loads
// nothing) is left out. Running it twice gives the same files.

#include "plugin/LucentWeaverProcessor.h"
#include "plugin/SafeFileWriter.h"
#include "presets/PresetManager.h"

#include <iostream>

namespace
{
constexpr const char* kUri = JucePlugin_LV2URI;

juce::String slug (const juce::String& name)
{
    juce::String out;
    for (const auto c : name.toLowerCase())
        out << (juce::CharacterFunctions::isLetterOrDigit (c) ? juce::String::charToString (c) : juce::String ("-"));
    while (out.contains ("--"))
        out = out.replace ("--", "-");
    return out.trimCharactersAtStart ("-").trimCharactersAtEnd ("-");
}

juce::String escaped (const juce::String& text)
{
    return text.replace ("\\", "\\\\").replace ("\"", "\\\"");
}

// The manifest as JUCE wrote it, less its program presets and any list of ours from a run before.
juce::String manifestWithoutPresets (const juce::String& manifest)
{
    juce::StringArray blocks;
    blocks.addTokens (manifest, "\n", {});
    juce::String out;
    bool skipping = false;
    for (const auto& line : blocks)
    {
        if (line.startsWith ("<") && (line.contains (juce::String (kUri) + ":preset")))
            skipping = true;
        else if (line.startsWith ("<") || line.startsWith ("@"))
            skipping = false;
        if (! skipping)
            out << line << "\n";
    }
    return out.trimEnd() + "\n";
}

int run (const juce::File& bundle)
{
    const auto manifestFile = bundle.getChildFile ("manifest.ttl");
    if (! manifestFile.existsAsFile())
    {
        std::cerr << "vela-lv2-presets: error: no manifest.ttl in " << bundle.getFullPathName() << std::endl;
        return 1;
    }

    juce::String manifest = manifestWithoutPresets (manifestFile.loadFileAsString());
    juce::String presets;
    presets << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
               "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
               "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
               "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";

    const auto users = juce::File::createTempFile ("vela_lv2_presets");
    int count = 0;
    {
        LucentWeaverProcessor processor;
        PresetManager manager (processor, users);
        manager.rescan();
        for (const auto& info : manager.presets)
        {
            if (! info.isFactory)
                continue;
            if (! manager.loadPreset (info))
            {
                std::cerr << "vela-lv2-presets: error: factory preset \"" << info.name << "\" cannot be loaded" << std::endl;
                return 1;
            }
            juce::MemoryBlock state;
            processor.getStateInformation (state);

            const auto uri = juce::String (kUri) + ":preset-" + slug (info.name);
            manifest << "\n<" << uri << ">\n"
                     << "\ta pset:Preset ;\n"
                     << "\tlv2:appliesTo <" << kUri << "> ;\n"
                     << "\trdfs:label \"" << escaped (info.name) << "\" ;\n"
                     << "\trdfs:seeAlso <presets.ttl> .\n";
            presets << "<" << uri << ">\n"
                    << "\ta pset:Preset ;\n"
                    << "\tlv2:appliesTo <" << kUri << "> ;\n"
                    << "\trdfs:label \"" << escaped (info.name) << "\" ;\n"
                    << "\tstate:state [\n"
                    << "\t\t<" << kUri << ":StateString> \"" << state.toBase64Encoding() << "\"\n"
                    << "\t] .\n\n";
            ++count;
        }
    }
    users.deleteRecursively();

    for (const auto& [file, text] : { std::pair { manifestFile, manifest }, std::pair { bundle.getChildFile ("presets.ttl"), presets } })
        if (const auto r = SafeFileWriter::write (file, text); r.failed())
        {
            std::cerr << "vela-lv2-presets: error: " << r.getErrorMessage() << std::endl;
            return 1;
        }

    std::cout << "vela-lv2-presets: " << count << " factory presets listed in " << bundle.getFullPathName() << std::endl;
    return count > 0 ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: vela-lv2-presets BUNDLE.lv2" << std::endl;
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    return run (juce::File (juce::String::fromUTF8 (argv[1])));
}
