-- Demo: the reports the launcher ("Liste Noi") offers to the suppliers'
-- application: the supplier reports, the Intrastat declaration, and a few of
-- the suite's reports that show the other period modes and filter rows.

insert into raport_jr (r_java_service, den_raport, aplicatie, clasa, discontinued)
values ('rFZJurnalCumpPL', 'Jurnal de cumparari pe punct de lucru', 'Furnizori', 'Jurnale', false),
       ('rFZJurnalCumpPLCercetare', 'Jurnal de cumparari - cercetare', 'Furnizori', 'Jurnale', false),
       ('rFZJurnalCumpCumulat', 'Jurnal de cumparari cumulat', 'Furnizori', 'Jurnale', false),
       ('rFZJurnalCumpCuTVADeductibil', 'Jurnal de cumparari cu TVA deductibila la plata', 'Furnizori', 'Jurnale', false),
       ('rDeclaratieIntrastat', 'Declaratie Intrastat', 'Furnizori', 'Declaratii', false),
       ('rFZRestPlataCentr_MonedaContPart', 'Rest de plata centralizat pe moneda, cont, furnizor', 'Furnizori',
        'Solduri', false),
       ('rFZRestPlataDet_MonedaScadenta', 'Rest de plata pe moneda si scadenta', 'Furnizori', 'Solduri', false),
       ('rFZPlatiInPerDer_MonedaFurnizor', 'Plati in perioada pe moneda si furnizor', 'Furnizori', 'Plati', false),
       ('rFZPlatiInPerDer_MonedaContFurnizor', 'Plati in perioada pe moneda, cont, furnizor', 'Furnizori', 'Plati',
        false),
       ('rFZSolduriAvansuriFurnDet_ContFurn', 'Solduri avansuri furnizori pe cont', 'Furnizori', 'Avansuri', false),
       ('rFZBalAvDet_ContFurnizor', 'Balanta avansuri furnizori pe cont', 'Furnizori', 'Avansuri', false),
       ('rFinBalantaDebitoriCreditori', 'Balanta debitori si creditori', 'Furnizori', 'Solduri', false),
       ('rStocFisaMagazie', 'Fisa de magazie', 'Furnizori', 'Stoc', false),
       ('rStocConsumDeMaterialePeDestinatii', 'Consum de materiale pe destinatii', 'Furnizori', 'Stoc', false),
       ('rStocStocuriCurentePeMagContVechArt', 'Stocuri curente pe magazie, cont, vechime', 'Furnizori', 'Stoc', false),
       ('rCoBal_Cercetare', 'Balanta cercetare', 'Furnizori', 'Cercetare', false),
       ('rCOFisaCont_Cercetare', 'Fisa de cont cercetare', 'Furnizori', 'Cercetare', false),
       ('frmExportExcelRegJurnal_Cercetare', 'Registru jurnal cercetare (Excel)', 'Furnizori', 'Cercetare', false),
       ('rCLRestIncEfFinanciareDet_MonedaGrPartPart', 'Efecte financiare de incasat la zi', 'Furnizori', 'Efecte',
        false),
       ('rCLLimitaCreditareClientDet_Part', 'Limita de creditare pe partener', 'Furnizori', 'Solduri', true),
       ('rCOCheltVenInAvansPer', 'Cheltuieli si venituri in avans', 'Furnizori', 'Contabilitate', false);
