-- General database: a small sample of the SAF-T, NC and CPV reference lists.

set client_min_messages = warning;

insert into saft_taxe (cod_imp, denumire, tax_description, categorie_buget)
values ('1201', 'Accize - alcool etilic', 'Excise duties - ethyl alcohol', 'Venituri bugetul de stat'),
       ('1202', 'Accize - bere', 'Excise duties - beer', 'Venituri bugetul de stat'),
       ('1203', 'Accize - cafea', 'Excise duties - coffee', 'Venituri bugetul de stat'),
       ('300', 'TVA', 'Value added tax', 'Venituri bugetul de stat'),
       ('310', 'TVA deductibila', 'Deductible VAT', 'Venituri bugetul de stat');

insert into nc (cnkey, cod_nc, dm_ro, dm_en)
values ('010200000080', '0102', 'Animale vii din specia bovine', 'Live bovine animals'),
       ('010229100080', '0102 29 10', 'Bovine domestice, cu greutatea de maximum 80 kg', 'Domestic bovines, weighing not more than 80 kg'),
       ('090100000080', '0901', 'Cafea, chiar prajita sau decofeinizata', 'Coffee, whether or not roasted or decaffeinated'),
       ('090121000080', '0901 21 00', 'Cafea prajita, necofeinizata', 'Roasted coffee, not decaffeinated'),
       ('220210000080', '2202 10 00', 'Ape, inclusiv ape minerale, cu adaos de zahar', 'Waters, including mineral waters, with added sugar'),
       ('847130000080', '8471 30 00', 'Masini automate portabile de prelucrare a datelor', 'Portable automatic data-processing machines'),
       ('852852910080', '8528 52 91', 'Monitoare cu ecran cu cristale lichide', 'Monitors with liquid crystal display');

insert into n_cpv (cod_cpv, den_cpv_ro)
values ('15861000-1', 'Cafea'),
       ('15981000-8', 'Apa minerala'),
       ('30213100-6', 'Computere portabile'),
       ('30231310-3', 'Ecrane plate'),
       ('79221000-9', 'Servicii de consultanta fiscala');
