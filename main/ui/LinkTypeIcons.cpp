/*
 * Chooses an icon by link type in one switch; the flag is read for text links alone, and any
 * nonzero value counts.
 */
#include "main/ui/LinkTypeIcons.h"

int32_t GetLinkTypeIconID(int16_t linkType, int16_t flag)
{
    switch (linkType) {
    case kLinkTypeText: return flag != 0 ? kBarcodeTextLinkIconID : kTextLinkIconID;
    case kLinkTypePicture: return kPictureLinkIconID;
    case kLinkTypeArticle: return kArticleLinkIconID;
    case kLinkTypeGroupedPicture: return kGroupedPictureLinkIconID;
    case kLinkTypeImage: return kImageLinkIconID;
    default: return 0;
    }
}
