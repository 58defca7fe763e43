-- Company database demo: the launcher's Excel-export reports.

set client_min_messages = warning;

-- Reports offered to the suppliers' application that open an Excel-export
-- form; another list may already offer some of them.
insert into raport_jr (r_java_service, den_raport, aplicatie, clasa, discontinued)
values ('rCoBal_Analitica', 'Balanta analitica cu totaluri', 'Furnizori', 'Contabilitate', false),
       ('rCoBal_Analitica_Cumumulata_Grup', 'Balanta analitica cumulata pe grupe de conturi', 'Furnizori',
        'Contabilitate', false),
       ('rCoBalanta_A', 'Balanta analitica', 'Furnizori', 'Contabilitate', false),
       ('rCLRestIncFaraAvDet_MonedaContPart', 'Rest de incasat pe moneda, cont, client', 'Furnizori', 'Solduri',
        false),
       ('rCLRestIncFaraAvCentr_MonedaContPart', 'Rest de incasat centralizat pe moneda, cont, client', 'Furnizori',
        'Solduri', false),
       ('rStocConsumMaterialePeDestinatii_Centralizat', 'Consum de materiale pe destinatii centralizat', 'Furnizori',
        'Stoc', false),
       ('rCLJurnalVanzariCuTVAInclus', 'Jurnal de vanzari cu TVA inclus', 'Furnizori', 'Jurnale', false),
       ('rCLJurnalVanzariCuTVAInclus_UENEU', 'Jurnal de vanzari cu TVA inclus UE / non UE', 'Furnizori', 'Jurnale',
        false),
       ('rCLAdaosComInPerCentr', 'Adaos comercial in perioada centralizat', 'Furnizori', 'Vanzari', false),
       ('rCOCheltVenPeLoc', 'Cheltuieli si venituri pe locuri de cost', 'Furnizori', 'Contabilitate', false)
on conflict (r_java_service, aplicatie) do nothing;
