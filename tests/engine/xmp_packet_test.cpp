#include "engine/xmp_packet.h"

#include <gtest/gtest.h>

#include "engine/metadata_fixtures.h"

namespace kelvaro::engine {
namespace {

using support::xmpPacket;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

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
  };
  for (const auto& [name, packet] : cases) EXPECT_TRUE(IsWellFormedXmp(packet)) << name;
}

TEST(IsWellFormedXmp, RefusesWhatDoesNotHoldTogether) {
  const std::string good = support::cameraXmp();
  const std::string rdf = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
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
      {"deeper than the bound",
       rdf + [] {
         std::string deep;
         for (size_t i = 0; i < kMaxXmpDepth; ++i) deep += "<rdf:li>";
         for (size_t i = 0; i < kMaxXmpDepth; ++i) deep += "</rdf:li>";
         return deep;
       }() + "</rdf:RDF>"},
      {"more elements than the bound",
       rdf + [] {
         std::string many;
         for (size_t i = 0; i < kMaxXmpNodes; ++i) many += "<a/>";
         return many;
       }() + "</rdf:RDF>"},
  };
  for (const auto& [name, packet] : cases) EXPECT_FALSE(IsWellFormedXmp(packet)) << name;
}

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
  std::string prefixes = xmpPacket(" t:Orientation=\"3\" tiff:Orientation=\"3\"", "", namespaces);
  EXPECT_TRUE(SetXmpOrientationUpright(prefixes));
  EXPECT_EQ(prefixes, xmpPacket(" t:Orientation=\"1\" tiff:Orientation=\"3\"", "", namespaces));
}

TEST(RemoveXmpGps, TakesOutEveryGpsPropertyAndNothingElse) {
  std::string packet = support::cameraXmp();
  ASSERT_TRUE(HasXmpGps(packet));
  EXPECT_TRUE(RemoveXmpGps(packet));
  EXPECT_FALSE(HasXmpGps(packet));
  EXPECT_TRUE(IsWellFormedXmp(packet));
  EXPECT_EQ(packet, xmpPacket(" tiff:Orientation=\"6\"",
                              "   <dc:creator><rdf:Seq><rdf:li>Jane Doe</rdf:li></rdf:Seq>"
                              "</dc:creator>\n"));
  EXPECT_FALSE(has(packet, "48,51")) << packet;
  EXPECT_FALSE(RemoveXmpGps(packet));
}

TEST(RemoveXmpGps, InsideStructuresAndUnderAnyPrefix) {
  const std::string namespaces =
      " xmlns:e=\"http://ns.adobe.com/exif/1.0/\""
      " xmlns:Iptc4xmpExt=\"http://iptc.org/std/Iptc4xmpExt/2008-02-29/\""
      " xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\"";
  std::string packet = xmpPacket(
      " photoshop:City=\"Paris\"",
      "   <Iptc4xmpExt:LocationShown><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n"
      "     <e:GPSLatitude>48,51.4N</e:GPSLatitude>\n"
      "     <Iptc4xmpExt:City>Paris</Iptc4xmpExt:City>\n"
      "   </rdf:li></rdf:Bag></Iptc4xmpExt:LocationShown>\n"
      "   <e:GPSVersionID><rdf:Seq><rdf:li>2.3.0.0</rdf:li></rdf:Seq></e:GPSVersionID>\n"
      "   <e:GPSTimeStamp/>\n",
      namespaces);
  EXPECT_TRUE(RemoveXmpGps(packet));
  EXPECT_FALSE(HasXmpGps(packet));
  EXPECT_TRUE(IsWellFormedXmp(packet));
  EXPECT_FALSE(has(packet, "GPS")) << packet;
  EXPECT_TRUE(has(packet, "<Iptc4xmpExt:City>Paris</Iptc4xmpExt:City>")) << "place names stay";
  EXPECT_TRUE(has(packet, "photoshop:City=\"Paris\""));

  // An attribute without a prefix is no property, but a lenient reader
  // might take GPSLatitude for one.
  std::string unprefixed = xmpPacket(" GPSLatitude=\"48,51.4N\"", "");
  EXPECT_TRUE(HasXmpGps(unprefixed));
  EXPECT_TRUE(RemoveXmpGps(unprefixed));
  EXPECT_EQ(unprefixed, xmpPacket("", ""));
}

TEST(HasXmpGps, CountsAPacketThatDoesNotParseAsHavingOne) {
  EXPECT_TRUE(HasXmpGps("<rdf:RDF"));
  EXPECT_FALSE(HasXmpGps(xmpPacket("", "")));
  // The exif prefix bound to another namespace is not Exif.
  EXPECT_FALSE(HasXmpGps(xmpPacket(" exif:GPSLatitude=\"1\"", "",
                                   " xmlns:exif=\"http://example.com/other/\"")));
}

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
  const std::string merged = MergeExtendedXmp(main, support::extendedXmp("step 1"));
  ASSERT_FALSE(merged.empty());
  EXPECT_TRUE(IsWellFormedXmp(merged));
  EXPECT_EQ(ExtendedXmpGuid(merged), "") << "the pointer goes once joined";
  EXPECT_TRUE(has(merged, "Jane Doe"));
  // The moved description declares what was in scope around it, crs too,
  // which only the extended rdf:RDF declared.
  std::string expected = xmpPacket(
      "", "   <dc:creator><rdf:Seq><rdf:li>Jane Doe</rdf:li></rdf:Seq></dc:creator>\n");
  expected.insert(expected.find("</rdf:RDF>"),
                  "<rdf:Description xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
                  " xmlns:crs=\"http://ns.adobe.com/camera-raw-settings/1.0/\""
                  " xmlns:x=\"adobe:ns:meta/\" rdf:about=\"\" crs:Exposure2012=\"+0.35\">"
                  "<crs:History>step 1</crs:History></rdf:Description>");
  EXPECT_EQ(merged, expected);

  EXPECT_EQ(MergeExtendedXmp(main, "<x>"), "");
  EXPECT_EQ(MergeExtendedXmp("<x>", support::extendedXmp()), "");
}

}  // namespace
}  // namespace kelvaro::engine
