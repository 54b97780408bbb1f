-- The engine alone: the rows of bench_text_import's plain file (100,000 items, each with a
-- quantity row and a purchase) inserted in one EXECUTE BLOCK, for the figure beside the import's.
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE i INTEGER = 1;
DECLARE c INTEGER;
BEGIN
  WHILE (i <= 100000) DO
  BEGIN
    c = GEN_ID(CON_COLLECTION_ID_GEN, 1);
    INSERT INTO CON_COLLECTION (ID, NAME, COU_ID, COU_NAME, SERIES, ISSUED_YEAR, DENOMINATION, CURRENCY, MINTAGE, MINT,
      DISTRIBUTION, WORLD_COINS_NUMBER, WORLD_COINS_NUMBER_K, CATALOG_NUMBER, CATALOG_NUMBER_K, FIRST_ISSUED_YEAR,
      FIRST_ISSUED_DATE, LAST_ISSUED_YEAR, COMPOSITION, WEIGHT, DIAMETER, EDGE, SHAPE, NOTE, UNIQUE_GUID, SYNC)
    VALUES (:c, 'Coin ' || :i, NULL, 'Country ' || MOD(:i, 200), 'Series ' || MOD(:i, 50), 1900 + MOD(:i, 120),
      (1 + MOD(:i, 50)) || ' Cents', 'Euro', 100000 + :i, 'Mint ' || MOD(:i, 9), 'Circulation', 'KM# ' || :i, :i,
      'N' || :i || 'a', :i, 1900 + MOD(:i, 120), DATE '2000-01-01', 1902 + MOD(:i, 120), 'Copper-nickel', '5.5 g',
      '24 mm', 'Reeded', 'Round', 'Imported from the bench file, line ' || :i, UUID_TO_CHAR(GEN_UUID()), 1);
    INSERT INTO CON_COLLECTION_QUANTITES (ID, COL_ID, CONDITION, QUANTITY_HAVE, VALUE_CATALOG, UNIQUE_GUID, SYNC)
    VALUES (GEN_ID(CON_COLLECTION_QUANTITES_ID_GEN, 1), :c, 'XF', 1 + MOD(:i, 3), MOD(:i, 40) + 0.5, UUID_TO_CHAR(GEN_UUID()), 1);
    INSERT INTO CON_COLLECTION_PURCHASES (ID, COL_ID, PURCHASE_DATE, PURCHASE_VALUE, PURCHASE_QUANTITY, PURCHASE_SUM, UNIQUE_GUID, SYNC)
    VALUES (GEN_ID(CON_COLLECTION_PURCHASES_ID_GEN, 1), :c, DATE '2020-01-01', MOD(:i, 90) + 0.25, 0, MOD(:i, 90) + 0.25, UUID_TO_CHAR(GEN_UUID()), 1);
    i = i + 1;
  END
END^
SET TERM ; ^
COMMIT;
