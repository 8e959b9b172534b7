// The icon that lists of variable links show for a link's type: text (a bar-code format has an icon of its own),
// picture, article, grouped picture and image. The icons are resources of the plug-in.
#pragma once

#include <cstdint>

// What a link of a record definition fills (the type of its extraction record; not VariableLinkInfo's LinkType).
enum : int16_t {
    kLinkTypeText = 0,
    kLinkTypePicture = 1,
    kLinkTypeArticle = 2,
    kLinkTypeGroupedPicture = 3,
    kLinkTypeImage = 4,
};

constexpr int32_t kTextLinkIconID = 20730;
constexpr int32_t kBarcodeTextLinkIconID = 20737;
constexpr int32_t kPictureLinkIconID = 20729;
constexpr int32_t kArticleLinkIconID = 20731;
constexpr int32_t kGroupedPictureLinkIconID = 20732;
constexpr int32_t kImageLinkIconID = 20736;

// The icon resource of the link type; for a text link the flag (a bar-code format) chooses the bar-code icon. 0
// for a type that has none.
int32_t GetLinkTypeIconID(int16_t linkType, int16_t flag);
