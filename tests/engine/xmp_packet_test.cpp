/*
 * Tests the XMP packet functions. IsWellFormedXmp checks a packet, and SetXmpOrientationUpright
 * rewrites orientation properties to 1. RemoveXmpLocation deletes listed position properties, and
 * MaySayXmpLocation flags any name that may carry a position. ExtendedXmpGuid reads the pointer to
 * extended XMP, and MergeExtendedXmp joins the extended packet into the main one. The fixtures
 * build packets from description attributes, body elements and optional namespace declarations.
 * Edited or merged results are fed back into the checker and the location check to confirm what
 * remains. The last tests bound the time and size that large packets may cost.
 */
#include "engine/xmp_packet.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/metadata_fixtures.h"
#include "engine/photo_blocks.h"

namespace kelvaro::engine {
namespace {

using support::xmpPacket;

// True when part occurs anywhere in text. Used to look for a fragment in a merged packet whose
// whole text is not compared.
bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Forms that writers produce and that must all be accepted: the packet wrapper present or absent,
// either quote style, comments, CDATA, a byte order mark, trailing padding, a default namespace,
// predefined and numeric references, and an XML declaration.
TEST(IsWellFormedXmp, TakesWhatWritersWrite) {
  const std::pair<const char*, std::string> cases[] = {
      {"a camera's packet", support::cameraXmp()},
      {"the extended part alone", support::extendedXmp("x")},
      {"without the packet wrapper, single quotes",
       "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'/>"},
      {"comments, CDATA, a byte order mark, padding",
       "\xEF\xBB\xBF<!-- made by hand --><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
       "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
       "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
       "<dc:title><![CDATA[<a & b>]]></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>" +
           std::string(2048, ' ') + "\n<?xpacket end=\"w\"?>"},
      {"a default namespace",
       "<RDF xmlns=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><Description/></RDF>"},
      {"entity and character references",
       xmpPacket(" dc:format=\"a &amp; b &lt;c&gt; &#x41;&#66;\"", "<dc:title>&quot;x&apos;</dc:title>")},
      {"an XML declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + support::cameraXmp()},
  };
  // Each failure names its case.
  for (const auto& [name, packet] : cases) EXPECT_TRUE(IsWellFormedXmp(packet)) << name;
}

// Each case breaks one rule. The cases range from structure, such as tags that do not nest, a
// second root or stray text, to names and namespaces, quoting, characters and references. The last
// two cases exceed the depth and element bounds.
TEST(IsWellFormedXmp, RefusesWhatDoesNotHoldTogether) {
  const std::string good = support::cameraXmp();
  const std::string rdf = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
  // The rdf:RDF start tag declares only the rdf prefix, so any other prefix in these cases is
  // undeclared.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() / 2)},
      {"no rdf:RDF", "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>"},
      {"an end tag that does not match", rdf + "<a></b></rdf:RDF>"},
      {"an end tag without a start", rdf + "</rdf:RDF></x>"},
      {"two roots", rdf + "</rdf:RDF>" + rdf + "</rdf:RDF>"},
      {"text outside the root", "text" + rdf + "</rdf:RDF>"},
      {"an undeclared prefix", rdf + "<exif:GPSLatitude>1</exif:GPSLatitude></rdf:RDF>"},
      {"an undeclared attribute prefix", rdf + "<rdf:li exif:GPSLatitude=\"1\"/></rdf:RDF>"},
      {"an unquoted attribute", rdf + "<rdf:li rdf:about=x/></rdf:RDF>"},
      {"attributes run together", rdf + "<rdf:li rdf:a=\"1\"rdf:b=\"2\"/></rdf:RDF>"},
      {"a value with <", rdf + "<rdf:li rdf:a=\"<\"/></rdf:RDF>"},
      {"a document type", "<!DOCTYPE x [<!ENTITY a \"b\">]>" + rdf + "</rdf:RDF>"},
      {"an open comment", rdf + "<!-- </rdf:RDF>"},
      {"not UTF-8", rdf + "<rdf:li>\xFF\xFE</rdf:li></rdf:RDF>"},
      // What other readers take each their own way: the first, the last, or
      // the packet refused.
      {"a repeated attribute",
       xmpPacket(" tiff:Orientation=\"1\" tiff:Orientation=\"6\"", "")},
      {"one attribute under two prefixes",
       xmpPacket(" tiff:Orientation=\"1\" t:Orientation=\"6\"", "",
                 support::kXmpNamespaces + " xmlns:t=\"http://ns.adobe.com/tiff/1.0/\"")},
      {"an entity no document declares", xmpPacket(" dc:format=\"&nbsp;\"", "")},
      {"a bare ampersand", xmpPacket("", "<dc:format>a & b</dc:format>")},
      {"a reference to no character", xmpPacket(" dc:format=\"&#0;\"", "")},
      {"a name that is no name", rdf + "<1a/></rdf:RDF>"},
      {"deeper than the bound",
       rdf + [] {
         // kMaxXmpDepth nested rdf:li elements inside rdf:RDF make the tree one level deeper than
         // the bound.
         std::string deep;
         for (size_t i = 0; i < kMaxXmpDepth; ++i) deep += "<rdf:li>";
         for (size_t i = 0; i < kMaxXmpDepth; ++i) deep += "</rdf:li>";
         return deep;
       }() + "</rdf:RDF>"},
      {"more elements than the bound",
       rdf + [] {
         // kMaxXmpNodes empty elements plus the rdf:RDF root make one element more than the bound.
         std::string many;
         for (size_t i = 0; i < kMaxXmpNodes; ++i) many += "<a/>";
         return many;
       }() + "</rdf:RDF>"},
  };
  for (const auto& [name, packet] : cases) EXPECT_FALSE(IsWellFormedXmp(packet)) << name;
}

// The value 6 as an attribute becomes 1 and the call returns true. A second call returns false
// because the value is already 1. The element form " 8 " is rewritten to a bare 1, with the
// surrounding spaces dropped.
TEST(SetXmpOrientationUpright, AsAnAttributeAndAsAnElement) {
  std::string attribute = support::cameraXmp("6");
  EXPECT_TRUE(SetXmpOrientationUpright(attribute));
  EXPECT_EQ(attribute, support::cameraXmp("1"));
  EXPECT_FALSE(SetXmpOrientationUpright(attribute)) << "already 1";

  std::string element = xmpPacket("", "   <tiff:Orientation> 8 </tiff:Orientation>\n");
  EXPECT_TRUE(SetXmpOrientationUpright(element));
  EXPECT_EQ(element, xmpPacket("", "   <tiff:Orientation>1</tiff:Orientation>\n"));

  // Another prefix bound to the TIFF namespace is the same property; the
  // tiff prefix bound elsewhere is not.
  const std::string namespaces = " xmlns:t=\"http://ns.adobe.com/tiff/1.0/\""
                                 " xmlns:tiff=\"http://example.com/not-tiff/\"";
  // The property is matched by namespace, not prefix text. t:Orientation is changed, while
  // tiff:Orientation, whose prefix is bound elsewhere, keeps 3.
  std::string prefixes = xmpPacket(" t:Orientation=\"3\" tiff:Orientation=\"3\"", "", namespaces);
  EXPECT_TRUE(SetXmpOrientationUpright(prefixes));
  EXPECT_EQ(prefixes, xmpPacket(" t:Orientation=\"1\" tiff:Orientation=\"3\"", "", namespaces));
}

// The position as cameras, phones, editors and drones write it, and what
// must stay: every listed property goes, wherever it stands.
TEST(RemoveXmpLocation, TakesOutEveryListedPropertyAndNothingElse) {
  // Namespace declarations for the drone, survey-camera and place cases that follow.
  const std::string dji = " xmlns:drone-dji=\"http://www.dji.com/drone-dji/1.0/\"";
  const std::string pix4d = " xmlns:Camera=\"http://pix4d.com/camera/1.0/\"";
  const std::string places =
      " xmlns:Iptc4xmpExt=\"http://iptc.org/std/Iptc4xmpExt/2008-02-29/\""
      " xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\"";
  // A creator element that must survive every removal unchanged.
  const std::string kept = "   <dc:creator><rdf:Seq><rdf:li>Jane Doe</rdf:li></rdf:Seq>"
                           "</dc:creator>\n";
  struct Case {
    const char* name;
    std::string packet;
    std::string without;
  };
  // Each case pairs a packet with its exact expected text after removal. Only position properties
  // go; orientation, gimbal yaw, band name, city and the location structure itself stay, and
  // namespace declarations are left as they were.
  const Case cases[] = {
      {"a camera's attributes and element", support::cameraXmp(),
       xmpPacket(" tiff:Orientation=\"6\"", kept)},
      {"a drone's own namespace",
       xmpPacket(" drone-dji:GpsLatitude=\"48.856614\" drone-dji:GpsLongitude=\"2.352222\""
                 " drone-dji:GpsLongtitude=\"2.352222\" drone-dji:AbsoluteAltitude=\"+85.20\""
                 " drone-dji:RelativeAltitude=\"+50.10\" drone-dji:GimbalYawDegree=\"-90.0\"",
                 "   <drone-dji:LRFTargetLat>48.8570</drone-dji:LRFTargetLat>\n" + kept,
                 support::kXmpNamespaces + dji),
       xmpPacket(" drone-dji:GimbalYawDegree=\"-90.0\"", kept, support::kXmpNamespaces + dji)},
      {"a survey camera's fix accuracy",
       xmpPacket(" Camera:GPSXYAccuracy=\"2.5\" Camera:BandName=\"Red\"", "",
                 support::kXmpNamespaces + pix4d),
       xmpPacket(" Camera:BandName=\"Red\"", "", support::kXmpNamespaces + pix4d)},
      {"inside a location structure, under another prefix, places kept",
       xmpPacket(" photoshop:City=\"Paris\"",
                 "   <Iptc4xmpExt:LocationShown><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n"
                 "     <e:GPSLatitude>48,51.4N</e:GPSLatitude>\n"
                 "     <Iptc4xmpExt:City>Paris</Iptc4xmpExt:City>\n"
                 "   </rdf:li></rdf:Bag></Iptc4xmpExt:LocationShown>\n"
                 "   <e:GPSVersionID><rdf:Seq><rdf:li>2.3.0.0</rdf:li></rdf:Seq></e:GPSVersionID>\n"
                 "   <e:GPSTimeStamp/>\n",
                 " xmlns:e=\"http://ns.adobe.com/exif/1.0/\"" + places),
       xmpPacket(" photoshop:City=\"Paris\"",
                 "   <Iptc4xmpExt:LocationShown><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n"
                 "     <Iptc4xmpExt:City>Paris</Iptc4xmpExt:City>\n"
                 "   </rdf:li></rdf:Bag></Iptc4xmpExt:LocationShown>\n",
                 " xmlns:e=\"http://ns.adobe.com/exif/1.0/\"" + places)},
      // No property, but a lenient reader might take it for one.
      {"an attribute without a prefix", xmpPacket(" GPSLatitude=\"48,51.4N\"", ""),
       xmpPacket("", "")},
  };
  // Each case must first be well-formed and flagged by MaySayXmpLocation. Removal must change it
  // to exactly the expected text, after which nothing is flagged. A second removal returns false.
  for (const Case& c : cases) {
    std::string packet = c.packet;
    ASSERT_TRUE(IsWellFormedXmp(packet)) << c.name;
    EXPECT_TRUE(MaySayXmpLocation(packet)) << c.name;
    EXPECT_TRUE(RemoveXmpLocation(packet)) << c.name;
    EXPECT_EQ(packet, c.without) << c.name;
    EXPECT_FALSE(MaySayXmpLocation(packet)) << c.name << ": " << packet;
    EXPECT_FALSE(RemoveXmpLocation(packet)) << c.name << ": nothing left to remove";
  }
}

// The check after the removal is wider than its list: a name that says a
// position in a namespace the list does not know keeps the packet out.
TEST(MaySayXmpLocation, AnyNameThatSaysAPosition) {
  // Each packet is flagged but not on the removal list, so RemoveXmpLocation returns false. A
  // packet that does not parse is also flagged rather than passed.
  const std::pair<const char*, std::string> says[] = {
      {"the exif prefix bound to another namespace",
       xmpPacket(" exif:GPSLatitude=\"1\"", "", " xmlns:exif=\"http://example.com/other/\"")},
      {"another maker's drone",
       xmpPacket(" sky:Latitude=\"48.85\" sky:Longitude=\"2.35\"", "",
                 " xmlns:sky=\"http://example.com/drone/1.0/\"")},
      {"an element in lower case",
       xmpPacket("", "<maker:gpsfix>1</maker:gpsfix>", " xmlns:maker=\"http://example.com/m/\"")},
      {"an altitude alone",
       xmpPacket(" maker:FlightAltitude=\"120\"", "", " xmlns:maker=\"http://example.com/m/\"")},
      {"a packet that does not parse", "<rdf:RDF"},
  };
  for (const auto& [name, packet] : says) {
    EXPECT_TRUE(MaySayXmpLocation(packet)) << name;
    std::string copy = packet;
    EXPECT_FALSE(RemoveXmpLocation(copy)) << name << ": not on the list";
  }
  // City and country names, orientation, and a prefix that no property uses are not positions.
  const std::pair<const char*, std::string> silent[] = {
      {"no position", xmpPacket(" tiff:Orientation=\"6\"", "")},
      {"names of places",
       xmpPacket(" photoshop:City=\"Paris\" photoshop:Country=\"France\"", "",
                 " xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\"")},
      {"a prefix named gps that no property uses",
       xmpPacket("", "", support::kXmpNamespaces + " xmlns:gps=\"http://example.com/gps/\"")},
  };
  for (const auto& [name, packet] : silent) EXPECT_FALSE(MaySayXmpLocation(packet)) << name;
}

// The pointer is found as an attribute or as an element. A packet without it, or one that does not
// parse, gives an empty string.
TEST(ExtendedXmp, TheGuidAsAttributeOrElement) {
  EXPECT_EQ(ExtendedXmpGuid(xmpPacket(" xmpNote:HasExtendedXMP=\"" + support::kExtendedGuid + "\"",
                                      "")),
            support::kExtendedGuid);
  EXPECT_EQ(ExtendedXmpGuid(xmpPacket("", "<xmpNote:HasExtendedXMP>ABC</xmpNote:HasExtendedXMP>")),
            "ABC");
  EXPECT_EQ(ExtendedXmpGuid(support::cameraXmp()), "");
  EXPECT_EQ(ExtendedXmpGuid("<broken"), "");
}

TEST(ExtendedXmp, MergesTheDescriptionsWithTheirNamespaces) {
  const std::string main =
      xmpPacket(" xmpNote:HasExtendedXMP=\"" + support::kExtendedGuid + "\"",
                "   <dc:creator><rdf:Seq><rdf:li>Jane Doe</rdf:li></rdf:Seq></dc:creator>\n");
  // kMaxXmpBytes is passed as the size limit on the joined packet.
  const MergedXmp merged = MergeExtendedXmp(main, support::extendedXmp("step 1"), kMaxXmpBytes);
  ASSERT_EQ(merged.result, XmpMerge::Joined);
  EXPECT_TRUE(IsWellFormedXmp(merged.packet));
  // The HasExtendedXMP attribute is removed from the joined result.
  EXPECT_EQ(ExtendedXmpGuid(merged.packet), "") << "the pointer goes once joined";
  // The moved description declares the prefixes it uses that were declared
  // around it, crs too, which only the extended rdf:RDF declared.
  std::string expected = xmpPacket(
      "", "   <dc:creator><rdf:Seq><rdf:li>Jane Doe</rdf:li></rdf:Seq></dc:creator>\n");
  expected.insert(expected.find("</rdf:RDF>"),
                  "<rdf:Description xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
                  " xmlns:crs=\"http://ns.adobe.com/camera-raw-settings/1.0/\""
                  " rdf:about=\"\" crs:Exposure2012=\"+0.35\">"
                  "<crs:History>step 1</crs:History></rdf:Description>");
  EXPECT_EQ(merged.packet, expected);

  // A name without a prefix keeps having no namespace where the main
  // packet has a default one.
  std::string defaulted = main;
  // Adding 8, the length of "<rdf:RDF", inserts the default namespace right after the element
  // name.
  defaulted.insert(defaulted.find("<rdf:RDF") + 8, " xmlns=\"http://example.com/main/\"");
  const MergedXmp plain = MergeExtendedXmp(
      defaulted,
      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
      "<rdf:Description rdf:about=\"\"><plain>v</plain></rdf:Description></rdf:RDF>",
      kMaxXmpBytes);
  ASSERT_EQ(plain.result, XmpMerge::Joined);
  // The moved description gets xmlns="" so that plain stays in no namespace instead of taking the
  // main packet's default.
  EXPECT_TRUE(has(plain.packet, "<rdf:Description xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-"
                                "syntax-ns#\" xmlns=\"\" rdf:about=\"\"><plain>v</plain>"))
      << plain.packet;

  // A malformed packet on either side gives Malformed.
  EXPECT_EQ(MergeExtendedXmp(main, "<x>", kMaxXmpBytes).result, XmpMerge::Malformed);
  EXPECT_EQ(MergeExtendedXmp("<x>", support::extendedXmp(), kMaxXmpBytes).result,
            XmpMerge::Malformed);
  // A limit one byte below the exact size of the joined packet gives TooLarge with an empty
  // packet.
  const MergedXmp tight =
      MergeExtendedXmp(main, support::extendedXmp("step 1"), expected.size() - 1);
  EXPECT_EQ(tight.result, XmpMerge::TooLarge);
  EXPECT_TRUE(tight.packet.empty());
}

// Edits and joins cost a pass over the packet whatever it holds: the
// packets below took minutes and gigabytes when each description was given
// every declaration around it and each edit moved the rest of the text.
TEST(ExtendedXmp, AJoinGrowsWithThePacketsAlone) {
  // 4000 namespaces, each used by exactly one description. Giving every description all 4000
  // declarations would grow the result with their product, not their sum.
  constexpr int kCount = 4000;
  std::string declarations, descriptions;
  for (int i = 0; i < kCount; ++i) {
    const std::string n = std::to_string(i);
    declarations += " xmlns:ns" + n + "=\"http://example.com/namespace/number/" + n + "/\"";
    descriptions += "<rdf:Description rdf:about=\"\" ns" + n + ":p=\"" + n + "\"/>";
  }
  const std::string extended =
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF"
      " xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"" + declarations + ">" +
      descriptions + "</rdf:RDF></x:xmpmeta>";
  const std::string main =
      xmpPacket(" xmpNote:HasExtendedXMP=\"" + support::kExtendedGuid + "\"", "");
  const MergedXmp merged = MergeExtendedXmp(main, extended, kMaxXmpBytes);
  ASSERT_EQ(merged.result, XmpMerge::Joined);
  // Less than twice the inputs' total size shows that each description carries only the
  // declarations it uses.
  EXPECT_LT(merged.packet.size(), 2 * (main.size() + extended.size()));
  // The last description carries just the rdf and ns3999 declarations.
  EXPECT_TRUE(has(merged.packet, "<rdf:Description xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-"
                                 "syntax-ns#\" xmlns:ns3999=\"http://example.com/namespace/"
                                 "number/3999/\" rdf:about=\"\" ns3999:p=\"3999\"/>"));

  // Every description using every declaration would be quadratic: refused
  // by its size before it is built.
  std::string users;
  // 600 descriptions, each using the prefixes ns0 to ns399. Each declaration is roughly 50 bytes,
  // so declaring them on each description would take about 600 × 400 × 50 ≈ 12 MB.
  for (int i = 0; i < 600; ++i) {
    users += "<rdf:Description rdf:about=\"\" ns" + std::to_string(i % kCount) + ":p=\"v\"";
    for (int j = 0; j < 400; ++j) users += " ns" + std::to_string(j) + ":q=\"v\"";
    users += "/>";
  }
  std::string wide = extended;
  wide.insert(wide.find("</rdf:RDF>"), users);
  // The limit is 4 << 20 = 4,194,304 bytes, well below that estimate, so the merge is refused as
  // TooLarge.
  EXPECT_EQ(MergeExtendedXmp(main, wide, size_t{4} << 20).result, XmpMerge::TooLarge);
}

TEST(SetXmpOrientationUpright, EditsEveryOneInOnePass) {
  // Each edit makes the text shorter, so made one at a time each would move
  // the rest of it.
  std::string properties;
  // 200000 orientation elements, each holding " 6 ".
  for (int i = 0; i < 200000; ++i) properties += "<tiff:Orientation> 6 </tiff:Orientation>";
  std::string packet = xmpPacket("", properties);
  const size_t before = packet.size();
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(SetXmpOrientationUpright(packet));
  // Generous: one pass takes a fraction of a second; an edit at a time, hours.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  EXPECT_FALSE(has(packet, " 6 "));
  // Each " 6 " becomes "1", two bytes shorter, so the packet shrinks by 400000 bytes.
  EXPECT_EQ(packet.size(), before - 2 * 200000);

  // The same count of attributes on one description is no XML at all.
  std::string repeated;
  // The same attribute repeated on one description, which the checker refuses.
  for (int i = 0; i < 200000; ++i) repeated += " tiff:Orientation=\"6\"";
  std::string attributes = xmpPacket(repeated, "");
  EXPECT_FALSE(IsWellFormedXmp(attributes));
  // The setter returns false on a packet the checker refuses.
  EXPECT_FALSE(SetXmpOrientationUpright(attributes));
}

}  // namespace
}  // namespace kelvaro::engine
