/*
 * Works out the next or previous page window purely from the numbers passed in; no state is kept
 * between calls.
 */
#include "collection/ZentaroCollectionPaging.h"

#include <QtGlobal>

TCollectionPageStep CollectionPageNext(int AFrom, int ATo, int ARecCount, int APageSize)
{
    if (AFrom > ATo || ARecCount <= APageSize)
        return {0, APageSize};
    // With 250 items and pages of 100, 100..200 moves to 200..300 and then stays there.
    if (qint64(AFrom) + APageSize < ARecCount)
        return {ATo, ATo + APageSize};
    return {AFrom, ATo};
}

TCollectionPageStep CollectionPagePrior(int AFrom, int ATo, int ARecCount, int APageSize)
{
    if (AFrom > ATo || ARecCount <= APageSize)
        return {0, APageSize};
    if (qint64(AFrom) - APageSize > 0)
        return {AFrom - APageSize, AFrom};
    return {0, APageSize};
}
